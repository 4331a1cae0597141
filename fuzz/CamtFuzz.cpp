// The camt reader on arbitrary bytes.
#include "FuzzZiel.h"
#include "Pruefen.h"

// Whatever the reader does with the input, the verdict falls inside gem::fuzz::Lesen: a finding
// aborts the process there, so coming back at all means the input passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    gem::fuzz::Lesen(daten, groesse,
                     [](std::string_view text) { return gem::CamtLesen(text, "fuzz.xml"); });
    // libFuzzer expects 0 for an input that was run normally.
    return 0;
}

// The driver inserts these whole at random positions, so opening and closing tags may arrive
// unpaired or nested wrongly.
std::vector<std::string> FuzzWoerter() {
    // Several words sit on an edge: 2024-02-29 exists but 2026-02-29 does not, &#x110000; is one
    // past the last Unicode code point, and the twenty nines of NbOfTxs do not fit into 64 bits.
    return {"<Ntry>",
            "</Ntry>",
            "<TxDtls>",
            "</TxDtls>",
            "<NtryDtls>",
            "</NtryDtls>",
            "<Amt Ccy=\"EUR\">",
            "<Amt Ccy=\"USD\">",
            "</Amt>",
            "<Sts>BOOK</Sts>",
            "<Sts><Cd>BOOK</Cd></Sts>",
            "<CdtDbtInd>DBIT</CdtDbtInd>",
            "<RtrInf>",
            "</RtrInf>",
            "<Stmt>",
            "</Stmt>",
            "<Acct><Id><IBAN>DE89370400440532013000</IBAN></Id></Acct>",
            "<Btch><NbOfTxs>99999999999999999999</NbOfTxs></Btch>",
            "<RvslInd>true</RvslInd>",
            "<!DOCTYPE d [<!ENTITY x \"y\">]>",
            "&x;",
            "&amp;",
            "&#0;",
            "&#x110000;",
            "<![CDATA[",
            "]]>",
            "<!--",
            "-->",
            "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.08\"",
            "999999999.99",
            "1000000000.00",
            "0.001",
            "1.",
            ".5",
            "2026-02-29",
            "2024-02-29",
            "\xC3",
            "\xFF\xFE",
            "\xEF\xBB\xBF",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"};
}
