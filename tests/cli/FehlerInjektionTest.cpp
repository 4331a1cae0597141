// Every command that changes the books, with one file-system call failing (EIO or a full
// disk) at each write, flush, rename and folder listing in turn: a command that exits 0 has
// done its work, one that does not has changed nothing, once the next start has repaired.
// A folder listing that failed used to count as an empty folder, so a close without
// partner files reported success; a read that failed after the commit reported a booked
// invoice as failed, and a retry booked it twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KleinerPakt.h"
#include "cli/Kommandozeile.h"
#include "common/FehlerDateisystem.h"
#include "common/TempVerzeichnis.h"
#include "engine/Gemeinhort.h"
#include "foundations/GemKonst.h"
#include "platform/Dateisystem.h"
#include "platform/Starter.h"
#include "platform/Transaktion.h"
#include "platform/Uhr.h"

namespace gem::test {
namespace {

using ::testing::HasSubstr;
using Stand = std::map<std::string, std::string>;
namespace stdfs = std::filesystem;

// Fails the n-th call that writes, flushes, renames or lists a folder, counting from 1;
// 0 fails none. Listings count as well: a folder that cannot be opened must not pass for
// an empty one.
class ZaehlendesDateisystem : public PruefendesDateisystem {
  public:
    using PruefendesDateisystem::PruefendesDateisystem;
    long Schritte = 0;
    long FehlerBei = 0;
    bool Voll = false;

    std::vector<std::string> Auflisten(const std::string& v, const std::string& m) const override {
        Listen(v);
        return PruefendesDateisystem::Auflisten(v, m);
    }
    std::vector<std::string> Unterordner(const std::string& v) const override {
        Listen(v);
        return PruefendesDateisystem::Unterordner(v);
    }

  protected:
    bool Faellt(const std::string&, const std::string&) override { return Zaehlen(); }
    std::string Ursache() const override {
        return Voll ? "Der Datenträger ist voll." : "Ein Ein-/Ausgabefehler ist aufgetreten.";
    }

  private:
    bool Zaehlen() const {
        auto* self = const_cast<ZaehlendesDateisystem*>(this);
        return ++self->Schritte == FehlerBei;
    }
    void Listen(const std::string& v) const {
        if (Zaehlen())
            throw DateiFehler("Der Ordner \"" + v + "\" konnte nicht gelesen werden: " + Ursache());
    }
};

struct PosixHalter {
    PosixDateisystem Posix;
};

// The real file system of a folder with the counting wrapper over it.
struct Injektion : PosixHalter, ZaehlendesDateisystem {
    explicit Injektion(const std::string& verzeichnis)
        : PosixHalter{PosixDateisystem(verzeichnis)}, ZaehlendesDateisystem(Posix) {}
    // The command line drops its file system before it returns: the count is handed out
    // when it goes.
    ~Injektion() {
        if (Gezaehlt) *Gezaehlt = Schritte;
    }
    long* Gezaehlt = nullptr;
};

class FehlerInjektionTest : public ::testing::Test {
  protected:
    // The small pact with the pact's bank account and a direct-debit mandate for Karl, who
    // has not paid July, so the close writes its transfers file and "lastschrift" a debit.
    void SetUp() override {
        KleinenPaktAnlegen(Verz / "basis");
        for (const std::vector<std::string>& befehl : std::vector<std::vector<std::string>>{
                 {"bankverbindung", "IBAN=DE89370400440532013000",
                  "Gläubiger-ID=DE98ZZZ09999999999"},
                 {"adresse", "Weber_Karl", "IBAN=DE02120300000000202051", "Mandatsreferenz=GH-Karl",
                  "Mandatsdatum=01.06.2006"}}) {
            std::vector<std::string> argumente = {"--dir", Verz / "basis", "--heute", "25.07.2006"};
            argumente.insert(argumente.end(), befehl.begin(), befehl.end());
            std::ostringstream aus, fehler;
            ASSERT_EQ(Kommandozeile(argumente, aus, fehler, false), CliErfolg) << fehler.str();
        }
        // Karl's July contribution as the bank statement shows it, for the import.
        std::ofstream(Verz / "auszug.xml", std::ios::binary) << R"(<?xml version="1.0"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">
  <BkToCstmrStmt>
    <GrpHdr><MsgId>M1</MsgId><CreDtTm>2006-07-21T07:00:00</CreDtTm></GrpHdr>
    <Stmt>
      <Id>S1</Id>
      <Acct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy></Acct>
      <Ntry>
        <Amt Ccy="EUR">180.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>
        <BookgDt><Dt>2006-07-20</Dt></BookgDt><AcctSvcrRef>R1</AcctSvcrRef>
        <NtryDtls><TxDtls>
          <RltdPties><Dbtr><Nm>Karl Weber</Nm></Dbtr>
            <DbtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></DbtrAcct></RltdPties>
          <RmtInf><Ustrd>Beitrag Juli</Ustrd></RmtInf>
        </TxDtls></NtryDtls>
      </Ntry>
    </Stmt>
  </BkToCstmrStmt>
</Document>
)";
    }

    // The books of a folder after the next start's repair: every file but the lock and the
    // batch files, which a release may or may not have removed.
    Stand Buecher(const std::string& ordner) {
        PosixDateisystem fs(Verz / ordner);
        (void)Reparieren(fs);
        Stand stand;
        for (const auto& e : stdfs::recursive_directory_iterator(Verz / ordner)) {
            if (!e.is_regular_file()) continue;
            const std::string name = stdfs::relative(e.path(), Verz / ordner).string();
            if (name == ".gemeinhort.lock" || PasstZuMuster(name, "*.BAT")) continue;
            stand[name] = fs.Lesen(name).value_or("");
        }
        return stand;
    }

    // Runs one command on `ordner` with the FehlerBei-th call failing; `schritte` gets the
    // number of calls it made.
    int Lauf(const std::string& ordner, std::vector<std::string> argumente, long& schritte,
             std::string& fehler) {
        argumente.insert(argumente.begin(), {"--dir", Verz / ordner, "--heute", "25.07.2006"});
        std::ostringstream aus, err;
        schritte = 0;
        const int code =
            Kommandozeile(argumente, aus, err, false, false, [&](const std::string& verzeichnis) {
                auto neu = std::make_unique<Injektion>(verzeichnis);
                neu->FehlerBei = FehlerBei;
                neu->Voll = FehlerBei % 2 == 0;
                neu->Gezaehlt = &schritte;
                return std::unique_ptr<Dateisystem>(std::move(neu));
            });
        fehler = err.str();
        return code;
    }

    TempVerzeichnis Verz;
    long FehlerBei = 0;
};

// The files in which `ist` differs from `soll`, empty when none. With `fehlerzeilen` a
// journal may have grown by the lines that record a failed booking (the month's opening
// record and the "#####" line): a refused booking is journaled as such.
std::string Abweichungen(const Stand& soll, const Stand& ist, bool fehlerzeilen) {
    std::string aus;
    std::map<std::string, int> namen;
    for (const auto& [n, b] : soll) namen[n] |= 1;
    for (const auto& [n, b] : ist) namen[n] |= 2;
    for (const auto& [n, wo] : namen) {
        if (wo != 3) {
            aus += n + (wo == 1 ? " fehlt; " : " ist neu; ");
            continue;
        }
        const std::string& a = soll.at(n);
        const std::string& b = ist.at(n);
        if (a == b) continue;
        bool nurFehlerzeilen = fehlerzeilen && PasstZuMuster(n, "*.buc") && b.size() > a.size() &&
                               b.compare(0, a.size(), a) == 0;
        std::istringstream rest(b.substr(a.size()));
        for (std::string zeile; nurFehlerzeilen && std::getline(rest, zeile);) {
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            nurFehlerzeilen = zeile.empty() || zeile.rfind("KasseAuf,", 0) == 0 ||
                              zeile.rfind("Datum,", 0) == 0 ||
                              zeile.find("#####") != std::string::npos;
        }
        if (!nurFehlerzeilen) aus += n + " geändert; ";
    }
    return aus;
}

TEST_F(FehlerInjektionTest, ExitNullNurMitWirkungSonstKeineWirkung) {
    const std::vector<std::vector<std::string>> befehle = {
        {"einzahlen", "Weber_Karl"},
        {"einzahlen", "Neu_Person", "12,50", "--neu"},
        {"rechnung", "Mueller_Hans", "1.234,50"},
        {"auszahlen"},
        {"auszahlungen-verwerfen"},
        {"abschluss", "--trotzdem"},
        {"austritt", "Schulz_Anna"},
        {"verwerfen"},
        {"adresse", "Weber_Karl", "Stadt=Bonn"},
        {"korrektur", "Schulz_Anna", "rechnung", "60"},
        {"storno", "Schulz_Anna", "rechnung"},
        {"lastschrift"},
        {"bankverbindung", "Kontoinhaber=Gemeinhort Köln"},
        {"bankimport", Verz / "auszug.xml", "--buchen"},
        {"vertrag", "Beitrag=200"},
    };
    const Stand vorher = Buecher("basis");
    int laeufe = 0;
    for (const auto& befehl : befehle) {
        const std::string was = befehl.front() + (befehl.size() > 1 ? " " + befehl[1] : "");
        // The undisturbed run: what the command does and how many calls it makes.
        stdfs::remove_all(Verz / "lauf");
        stdfs::copy(Verz / "basis", Verz / "lauf", stdfs::copy_options::recursive);
        FehlerBei = 0;
        long schritte = 0, egal = 0;
        std::string fehler;
        ASSERT_EQ(Lauf("lauf", befehl, schritte, fehler), CliErfolg) << was << ": " << fehler;
        const Stand nachher = Buecher("lauf");
        ASSERT_NE(nachher, vorher) << was;

        for (long k = 1; k <= schritte; ++k) {
            stdfs::remove_all(Verz / "lauf");
            stdfs::copy(Verz / "basis", Verz / "lauf", stdfs::copy_options::recursive);
            FehlerBei = k;
            const int code = Lauf("lauf", befehl, egal, fehler);
            ++laeufe;
            const Stand danach = Buecher("lauf");
            if (code == CliErfolg) {
                // The close's backup copies are a batch's steps, which the program starts
                // and does not watch (a failing line is passed over, as a hidden batch
                // window does): a copy may be missing.
                Stand ohneSicherung = nachher;
                for (auto it = ohneSicherung.begin(); it != ohneSicherung.end();)
                    it = it->first.rfind("Backup", 0) == 0 && !danach.count(it->first)
                             ? ohneSicherung.erase(it)
                             : std::next(it);
                EXPECT_EQ(Abweichungen(ohneSicherung, danach, false), "")
                    << was << ": Exit 0, aber nicht ausgeführt (Fehler bei Aufruf " << k << ")";
            } else {
                EXPECT_EQ(Abweichungen(vorher, danach, true), "")
                    << was << ": Exit " << code << ", aber ausgeführt (Fehler bei Aufruf " << k
                    << "): " << fehler;
                // The message gives the cause, not a bare "failed".
                EXPECT_THAT(fehler, ::testing::AnyOf(HasSubstr("Ein-/Ausgabefehler"),
                                                     HasSubstr("Datenträger ist voll")))
                    << was << ", Aufruf " << k;
            }
        }
    }
    EXPECT_GT(laeufe, 0);
}

}  // namespace
}  // namespace gem::test
