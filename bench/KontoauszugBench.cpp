// gem-bench-kontoauszug: a bank statement of N payments against a pact of P partners, each
// known by his IBAN: how long reading it as a camt.053 file, matching it and booking all of
// its payments as one operation take. The booking writes every partner file touched once;
// on a file system that discards freed blocks at once, replacing that many files costs more
// than the program's own work (run with TMPDIR on another file system to compare).
//
//   gem-bench-kontoauszug [P N]        default 2000 partners, 10000 payments
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/common/AufzeichnenderStarter.h"
#include "../tests/common/TempVerzeichnis.h"
#include "PaktAufbau.h"
#include "bank/Bankauszug.h"
#include "engine/Gemeinhort.h"
#include "engine/Kontoabgleich.h"
#include "files/Teilhaber.h"
#include "platform/Dateisystem.h"
#include "platform/Uhr.h"

namespace {

// A German IBAN for account number `konto` at a made-up bank: the check digits computed as
// the standard says (98 minus the remainder of BBAN + "DE00" by 97).
std::string Iban(long konto) {
    char bban[32];
    std::snprintf(bban, sizeof bban, "37040044%010ld", konto);
    const std::string zahl = std::string(bban) + "131400";  // "DE00": D=13, E=14
    int rest = 0;
    for (char c : zahl) rest = (rest * 10 + (c - '0')) % 97;
    char iban[40];
    std::snprintf(iban, sizeof iban, "DE%02d%s", 98 - rest, bban);
    return iban;
}

double Ms(std::chrono::steady_clock::time_point seit) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - seit)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    const int teilhaber = argc > 2 ? std::atoi(argv[1]) : 2000;
    const int anzahl = argc > 2 ? std::atoi(argv[2]) : 10000;

    gem::test::TempVerzeichnis tmp;
    gem::bench::AutParameter p;
    p.Teilhaber = teilhaber;
    p.Monate = 2;
    gem::bench::PaktAufbauen(tmp.Pfad(), p, false);

    gem::PosixDateisystem fs(tmp.Pfad());
    gem::FesteUhr uhr(gem::DatumZeit{2006, 6, 1, 12, 0, 0});
    gem::test::AufzeichnenderStarter starter(fs);
    const std::vector<std::string> namen = gem::bench::Teilhabernamen(fs);
    for (std::size_t i = 0; i < namen.size(); ++i) {
        gem::TTeilhaber t(fs, "T_" + namen[i] + ".gem");
        if (!t.SetAdressfeld("IBAN", Iban(static_cast<long>(i) + 1), "20060601")) return 1;
        t.Freigeben();
    }

    gem::TGemeinhort engine(fs, uhr, starter);
    engine.Starten();
    gem::TBankauszug a;
    a.Datei = "bench.xml";
    a.Konto = Iban(999999);
    for (int n = 0; n < anzahl; ++n) {
        const std::size_t i = static_cast<std::size_t>(n) % namen.size();
        gem::TBankzahlung z;
        z.Buchungstag = "2006-06-0" + std::to_string(1 + n % 9);
        z.Betrag = engine.GetBeitrag();
        z.Name = namen[i];
        z.Iban = Iban(static_cast<long>(i) + 1);
        z.Zweck = "Beitrag " + std::to_string(n);
        z.Bankreferenz = "REF" + std::to_string(n);
        a.Zahlungen.push_back(z);
    }

    // The same statement as the bank delivers it, to time the reading too.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
        "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt><GrpHdr>"
        "<MsgId>B</MsgId><CreDtTm>2006-06-10T00:00:00</CreDtTm></GrpHdr><Stmt><Id>1</Id>"
        "<CreDtTm>2006-06-10T00:00:00</CreDtTm><Acct><Id><IBAN>" +
        a.Konto + "</IBAN></Id><Ccy>EUR</Ccy></Acct>\n";
    for (const gem::TBankzahlung& z : a.Zahlungen)
        xml += "<Ntry><Amt Ccy=\"EUR\">" + std::to_string(z.Betrag / 10000) +
               ".00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" +
               z.Buchungstag + "</Dt></BookgDt><AcctSvcrRef>" + z.Bankreferenz +
               "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>" + z.Name +
               "</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>" + z.Iban +
               "</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Ustrd>" + z.Zweck +
               "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    xml += "</Stmt></BkToCstmrStmt></Document>\n";
    const std::string datei = tmp.Pfad() + "/auszug.xml";
    fs.Ersetzen("auszug.xml", xml);

    auto start = std::chrono::steady_clock::now();
    const gem::TBankauszug gelesen = gem::KontoauszugDateiLesen(datei);
    const double lesen = Ms(start);
    if (gelesen.Zahlungen.size() != a.Zahlungen.size()) {
        std::fprintf(stderr, "%zu statt %zu Zahlungen gelesen\n", gelesen.Zahlungen.size(),
                     a.Zahlungen.size());
        return 1;
    }
    (void)fs.Loeschen("auszug.xml");

    start = std::chrono::steady_clock::now();
    const gem::Kontoabgleich k = gem::KontoauszugAbgleichen(engine, fs, gelesen);
    const double abgleich = Ms(start);

    std::vector<gem::TGemeinhort::Bankbuchung> alle;
    for (const gem::Abgleichzeile& z : k.Zeilen)
        alle.push_back(
            {z.Zahlung, z.Teilhaber,
             z.Art == gem::Zahlungsart::Unklar ? gem::Zahlungsart::Vorauszahlung : z.Art});
    std::string meldung;
    start = std::chrono::steady_clock::now();
    const auto e = engine.KontoauszugBuchen(k.Auszug, alle, meldung);
    const double buchen = Ms(start);
    if (!meldung.empty()) {
        std::fprintf(stderr, "%s\n", meldung.c_str());
        return 1;
    }
    start = std::chrono::steady_clock::now();
    const gem::Kontoabgleich wieder = gem::KontoauszugAbgleichen(engine, fs, a);
    const double nochmal = Ms(start);
    engine.Freigeben();
    std::printf(
        "P=%d, %d Zahlungen (camt.053, %zu KB)\n  Lesen: %.0f ms\n  Abgleich: %.0f ms\n"
        "  Buchen (%d Einzahlungen, ein Commit): %.0f ms\n"
        "  erneuter Abgleich (%d bereits eingelesen): %.0f ms\n",
        teilhaber, anzahl, xml.size() / 1024, lesen, abgleich, e.Gebucht, buchen,
        wieder.Anzahl(gem::Abgleichstand::Bekannt), nochmal);
    return 0;
}
