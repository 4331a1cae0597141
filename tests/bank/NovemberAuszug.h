// The November statement of the pact's account that the files in tests/data/bank hold in
// each format: a deposit, a collected direct debit of three partners, the return of one of
// them, a payment from an unknown account and a payout the program itself ordered. Every
// reader must find the same payments in it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bank/Bankauszug.h"

namespace gem {

inline auto Felder(const TBankzahlung& z) {
    return std::tie(z.Buchungstag, z.Valuta, z.Betrag, z.Gutschrift, z.Name, z.Iban, z.Bic, z.Zweck,
                    z.EndToEndId, z.Mandatsreferenz, z.Bankreferenz, z.Rueckgabe, z.Rueckgabegrund,
                    z.AbweichenderName);
}

inline bool operator==(const TBankzahlung& a, const TBankzahlung& b) {
    return Felder(a) == Felder(b);
}

inline void PrintTo(const TBankzahlung& z, std::ostream* os) {
    *os << "{" << z.Buchungstag << " " << z.Valuta << " " << z.Betrag
        << (z.Gutschrift ? " Haben" : " Soll") << " Name=" << z.Name << " IBAN=" << z.Iban
        << " BIC=" << z.Bic << " Zweck=" << z.Zweck << " E2E=" << z.EndToEndId
        << " Mandat=" << z.Mandatsreferenz << " Ref=" << z.Bankreferenz
        << (z.Rueckgabe ? " Rückgabe=" + z.Rueckgabegrund : "") << " Abw=" << z.AbweichenderName
        << " Zeile=" << z.Zeile << "}";
}

namespace test {

inline TBankzahlung Zahlung(std::string tag, std::string valuta, Geld betrag, bool haben,
                            std::string name, std::string iban, std::string bic, std::string zweck,
                            std::string e2e, std::string mandat, std::string referenz) {
    TBankzahlung z;
    z.Buchungstag = std::move(tag);
    z.Valuta = std::move(valuta);
    z.Betrag = betrag;
    z.Gutschrift = haben;
    z.Name = std::move(name);
    z.Iban = std::move(iban);
    z.Bic = std::move(bic);
    z.Zweck = std::move(zweck);
    z.EndToEndId = std::move(e2e);
    z.Mandatsreferenz = std::move(mandat);
    z.Bankreferenz = std::move(referenz);
    return z;
}

constexpr const char* Kassenkonto = "DE71430609677001234500";

// As the camt.053 of version 02 has it; the other files differ where the test says so.
inline std::vector<TBankzahlung> NovemberZahlungen() {
    const std::string beitrag = "Beitrag November 2026";
    std::vector<TBankzahlung> z = {
        Zahlung("2026-11-02", "2026-11-02", 900000, true, "Jürgen Müller", "DE22500105175013657811",
                "INGDDEFFXXX", beitrag + " Jürgen Müller", "", "", "2026110200001"),
        Zahlung("2026-11-05", "2026-11-05", 900000, true, "Bärbel Groß", "DE89370400440532013000",
                "COBADEFFXXX", beitrag, "GH2026-11-L1", "GH-M-0001", "2026110500002/1"),
        Zahlung("2026-11-05", "2026-11-05", 900000, true, "Zoë Weiß", "DE54100200301234567890", "",
                beitrag, "GH2026-11-L2", "GH-M-0002", "2026110500002/2"),
        Zahlung("2026-11-05", "2026-11-05", 600000, true, "Ömer Çelik", "DE92200411331122334455",
                "", beitrag, "GH2026-11-L3", "GH-M-0003", "2026110500002/3"),
        Zahlung("2026-11-20", "2026-11-20", 900000, false, "Zoë Weiß", "DE54100200301234567890", "",
                beitrag, "GH2026-11-L2", "GH-M-0002", "2026112000007"),
        Zahlung("2026-11-23", "2026-11-24", 455000, true, "Fremde Firma GmbH",
                "DE72600501017406501175", "", "Rechnung 4711", "", "", "2026112300011"),
        Zahlung("2026-11-27", "2026-11-27", 1200000, false, "Helga Schröder",
                "DE58700202700015004512", "HYVEDEMMXXX", "Auszahlung Rechnung Oktober",
                "GH2026-11-1", "", "2026112700014"),
    };
    z[3].AbweichenderName = "Ayşe Çelik";
    z[4].Rueckgabe = true;
    z[4].Rueckgabegrund = "AC04";
    return z;
}

inline std::string Testdatei(const std::string& name) {
    return std::string(GEM_TESTDATA) + "/bank/" + name;
}

inline std::string DateiText(const std::string& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream text;
    text << ein.rdbuf();
    return text.str();
}

// Numbers of the lines that contain `marke`, in order.
inline std::vector<int> ZeilenMit(const std::string& text, const std::string& marke) {
    std::vector<int> zeilen;
    std::istringstream ein(text);
    std::string zeile;
    for (int n = 1; std::getline(ein, zeile); ++n)
        if (zeile.find(marke) != std::string::npos) zeilen.push_back(n);
    return zeilen;
}

}  // namespace test
}  // namespace gem
