// The MT940 reader on arbitrary bytes.
#include "FuzzZiel.h"
#include "Pruefen.h"

// Returns only when the statement was refused with AuszugFehler or passed the checks of
// gem::fuzz::Lesen; a finding ends the process before that.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    gem::fuzz::Lesen(daten, groesse,
                     [](std::string_view text) { return gem::Mt940Lesen(text, "fuzz.sta"); });
    return 0;
}

// Line ends come in several forms because the format is line based. \xFC is ü in Latin-1, \xC3\xBC
// the same letter in UTF-8, and \xC3 alone a sequence cut short, which puts the detection of the
// character set to the test.
std::vector<std::string> FuzzWoerter() {
    return {":20:",          ":25:",  ":28C:", ":60F:",    ":60M:",  ":61:",        ":86:",
            ":62F:",         ":62M:", ":NS:",  "\r\n",     "\n",     "\r",          "-\r\n",
            "{1:",           "{4:",   "-}",    "?00",      "?20",    "?21",         "?27",
            "?30",           "?31",   "?32",   "?34",      "?38",    "?6",          "EREF+",
            "MREF+",         "SVWZ+", "ABWA+", "IBAN+",    "BIC+",   "NOTPROVIDED", "//",
            "NONREF",        "RC",    "RD",    "C",        "D",      "EUR",         "999999999,99",
            "1000000000,00", "0,001", ",",     "261231",   "270101", "1231",        "0229",
            "109",           "159",   "\xFC",  "\xC3\xBC", "\xC3",   "\x00",        "AC04"};
}
