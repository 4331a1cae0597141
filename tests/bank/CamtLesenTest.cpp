// Reading camt.052/053/054: the statement files under GEM_TESTDATA/bank, small inline
// messages for batches, versions and damaged or hostile files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>

#include "bank/Bankauszug.h"
#include "bank/NovemberAuszug.h"
#include "common/TempVerzeichnis.h"

namespace gem {
namespace {

using test::Kassenkonto;
using ::testing::HasSubstr;
using ::testing::Not;

// A message with one statement of the pact's account around `eintraege`; the first entry
// starts on line 7.
std::string Camt(const std::string& kennung, const std::string& eintraege,
                 const std::string& konto = Kassenkonto) {
    // The first three digits choose the element names. Whatever is neither 052 nor 053 gets the
    // names of the 054, so "060.001.05" still yields a well-formed message and only its namespace
    // is foreign.
    const std::string art = kennung.substr(0, 3);
    const std::string wurzel = art == "052"   ? "BkToCstmrAcctRpt"
                               : art == "053" ? "BkToCstmrStmt"
                                              : "BkToCstmrDbtCdtNtfctn";
    const std::string auszug = art == "052" ? "Rpt" : art == "053" ? "Stmt" : "Ntfctn";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt." +
           kennung + "\">\n<" + wurzel + ">\n<GrpHdr><MsgId>T</MsgId></GrpHdr>\n<" + auszug +
           "><Id>1</Id>\n<Acct><Id><IBAN>" + konto + "</IBAN></Id></Acct>\n" + eintraege + "</" +
           auszug + ">\n</" + wurzel + ">\n</Document>\n";
}

std::string Eintrag(const std::string& inhalt, const std::string& betrag = "50.00",
                    const std::string& richtung = "CRDT",
                    const std::string& status = "<Sts>BOOK</Sts>") {
    return "<Ntry><Amt Ccy=\"EUR\">" + betrag + "</Amt><CdtDbtInd>" + richtung + "</CdtDbtInd>" +
           status + "<BookgDt><Dt>2026-11-02</Dt></BookgDt>" + inhalt + "</Ntry>\n";
}

// One item of a batch, with its amount under AmtDtls/TxAmt and the payer as Dbtr. The amount
// stands apart from that of the entry, so a case can make the items add up to it or not.
std::string Einzelheit(const std::string& betrag, const std::string& name) {
    return "<TxDtls><AmtDtls><TxAmt><Amt Ccy=\"EUR\">" + betrag +
           "</Amt></TxAmt></AmtDtls><RltdPties><Dbtr><Nm>" + name +
           "</Nm></Dbtr></RltdPties></TxDtls>";
}

TEST(CamtLesen, NovemberauszugInBeidenVersionen) {
    for (const char* datei : {"camt053_v02.xml", "camt053_v08.xml"}) {
        SCOPED_TRACE(datei);
        const std::string text = test::DateiText(test::Testdatei(datei));
        const TBankauszug auszug = CamtLesen(text, datei);
        EXPECT_EQ(auszug.Datei, datei);
        // Character 10 of the file name is the last digit of the version: "camt053_v02.xml" has
        // '2' there and must give "camt.053.001.02".
        EXPECT_EQ(auszug.Format, std::string("camt.053.001.0") + datei[10]);
        EXPECT_EQ(auszug.Konto, Kassenkonto);
        EXPECT_EQ(auszug.Waehrung, "EUR");
        EXPECT_EQ(auszug.Vorgemerkt, 1) << "the pending entry is left out and counted";

        std::vector<TBankzahlung> erwartet = test::NovemberZahlungen();
        if (datei[10] == '8') {
            // Version 08 gives each detail of the batch its own bank reference.
            for (int i = 1; i <= 3; ++i) erwartet[i].Bankreferenz = "ESDD-" + std::to_string(i);
        }
        // The comparison goes through Felder(), which leaves out Zeile. The position in the file
        // is therefore checked separately below.
        EXPECT_EQ(auszug.Zahlungen, erwartet);

        // Each payment points at its entry, a batch's at its detail.
        const auto eintraege = test::ZeilenMit(text, "<Ntry>");
        // ZeilenMit reports a line once however often the tag occurs in it, so the indices below
        // hold only while each entry and each detail of the fixtures starts on its own line.
        const auto details = test::ZeilenMit(text, "<TxDtls>");
        // Seven payments come from five entries: eintraege[1] is the batch and is replaced by its
        // three details. These are details[1] to details[3], because details[0] comes before them
        // in the file.
        const std::vector<int> zeilen = {eintraege[0], details[1],   details[2],  details[3],
                                         eintraege[2], eintraege[3], eintraege[4]};
        // An assertion that ends the test, because the loop indexes both vectors with the same i.
        ASSERT_EQ(auszug.Zahlungen.size(), zeilen.size());
        for (std::size_t i = 0; i < zeilen.size(); ++i)
            EXPECT_EQ(auszug.Zahlungen[i].Zeile, zeilen[i]) << "payment " << i;
    }
}

TEST(CamtLesen, Camt054LiefertDieSammlerpostenMitDenReferenzenDesAuszugs) {
    const TBankauszug auszug =
        CamtLesen(test::DateiText(test::Testdatei("camt054_v04.xml")), "camt054_v04.xml");
    EXPECT_EQ(auszug.Format, "camt.054.001.04");
    EXPECT_EQ(auszug.Konto, Kassenkonto);
    // Elements 1 to 3 of the November list are the collected direct debits, with the references
    // "2026110500002/1" to "/3". The reader must form the same ones from the 054, since
    // Bankreferenz takes part in the comparison.
    const auto november = test::NovemberZahlungen();
    // The same references as the statement's split of the batch: importing both files
    // recognises the payments as the same.
    EXPECT_EQ(auszug.Zahlungen,
              std::vector<TBankzahlung>(november.begin() + 1, november.begin() + 4));
}

TEST(CamtLesen, VersionenAusDemNamensraum) {
    for (const std::string art : {"052", "053", "054"}) {
        // Versions 02 to 08 of all three message types must be read, 21 messages in all. The loop
        // further down tries 01 and 09, the neighbours on either side of that range.
        for (int v = 2; v <= 8; ++v) {
            const std::string kennung = art + ".001.0" + std::to_string(v);
            SCOPED_TRACE(kennung);
            // Version 08 is built with the status code nested in Cd, the earlier ones with the
            // bare text. The reader has to understand both forms, as an entry without a status is
            // refused.
            const std::string status = v == 8 ? "<Sts><Cd>BOOK</Cd></Sts>" : "<Sts>BOOK</Sts>";
            const TBankauszug auszug =
                CamtLesen(Camt(kennung, Eintrag("", "1.00", "CRDT", status)), "t.xml");
            EXPECT_EQ(auszug.Format, "camt." + kennung);
            ASSERT_EQ(auszug.Zahlungen.size(), 1u);
            // Geld counts ten-thousandths of a euro: 1.00 becomes 10000.
            EXPECT_EQ(auszug.Zahlungen[0].Betrag, 10000);
        }
    }
    for (const std::string kennung : {"053.001.01", "053.001.09", "053.001.13", "060.001.05"}) {
        SCOPED_TRACE(kennung);
        try {
            CamtLesen(Camt(kennung, Eintrag("")), "t.xml");
            // ADD_FAILURE records the failure without leaving the loop, so the remaining versions
            // are still tried.
            ADD_FAILURE() << "read an unknown version";
        } catch (const AuszugFehler& f) {
            EXPECT_THAT(f.what(), HasSubstr("„camt." + kennung + "“ wird nicht unterstützt"));
        }
    }
}

TEST(CamtLesen, Sammelbuchungen) {
    struct Fall {
        const char* name;
        std::string eintrag;
        // The expected payments in file order. The amounts are in ten-thousandths, so 300000 is
        // 30.00 euros.
        std::vector<std::pair<Geld, std::string>> zahlungen;  // amount, name
        std::string zweck;
    };
    // Each entry books 50.00. 30 + 20 matches and gives two payments. 30 + 10 is only 40, so the
    // entry stays one payment of 50.00 without a name, and its purpose gives the number of items.
    // Without details that number comes from NbOfTxs. In the last case the euro amounts 25 + 25
    // match, whereas counting the 40.00 dollars would give 65 and prevent the split.
    const std::vector<Fall> faelle = {
        {"Posten, die die Summe ergeben, werden einzeln",
         Eintrag("<NtryDtls>" + Einzelheit("30.00", "A") + Einzelheit("20.00", "B") +
                 "</NtryDtls>"),
         {{300000, "A"}, {200000, "B"}},
         ""},
        {"Posten, die nicht die Summe ergeben, bleiben eine Zahlung",
         Eintrag("<NtryDtls>" + Einzelheit("30.00", "A") + Einzelheit("10.00", "B") +
                 "</NtryDtls>"),
         {{500000, ""}},
         "Sammelbuchung mit 2 Posten"},
        {"Sammler ohne Einzelheiten",
         Eintrag("<NtryDtls><Btch><NbOfTxs>3</NbOfTxs></Btch></NtryDtls>"),
         {{500000, ""}},
         "Sammelbuchung mit 3 Posten"},
        {"Fremdwährung im Auftrag, Euro in der Buchung",
         Eintrag("<NtryDtls><TxDtls><Amt Ccy=\"USD\">40.00</Amt><AmtDtls><TxAmt><Amt "
                 "Ccy=\"EUR\">25.00</Amt></TxAmt></AmtDtls></TxDtls>" +
                 Einzelheit("25.00", "B") + "</NtryDtls>"),
         {{250000, ""}, {250000, "B"}},
         ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TBankauszug auszug = CamtLesen(Camt("053.001.02", f.eintrag), "t.xml");
        ASSERT_EQ(auszug.Zahlungen.size(), f.zahlungen.size());
        for (std::size_t i = 0; i < f.zahlungen.size(); ++i) {
            EXPECT_EQ(auszug.Zahlungen[i].Betrag, f.zahlungen[i].first);
            EXPECT_EQ(auszug.Zahlungen[i].Name, f.zahlungen[i].second);
            // The one expected purpose applies to each payment of the case. It stays empty when
            // the batch is split.
            EXPECT_EQ(auszug.Zahlungen[i].Zweck, f.zweck);
        }
    }
}

TEST(CamtLesen, RueckgabenAnDenBankcodesErkannt) {
    struct Fall {
        const char* name;
        std::string inhalt;
        std::string grund;
    };
    // Each case carries a single sign of a return: the reversal flag, the ISO sub-family RRTN, or
    // the transaction code 109 inside the German code. Only the last one has a reason, and that is
    // taken from the additional text.
    const std::vector<Fall> faelle = {
        {"Storno", "<RvslInd>true</RvslInd>", ""},
        {"ISO-Code",
         "<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>ICDT</Cd><SubFmlyCd>RRTN</SubFmlyCd></Fmly></Domn></"
         "BkTxCd>",
         ""},
        {"deutscher Code mit Grund im Zusatztext",
         "<BkTxCd><Prtry><Cd>NDDT+109+00901</Cd></Prtry></BkTxCd>"
         "<AddtlNtryInf>RUECKLASTSCHRIFT MS03 GRUND NICHT ANGEGEBEN</AddtlNtryInf>",
         "MS03"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TBankauszug auszug =
            CamtLesen(Camt("053.001.02", Eintrag(f.inhalt, "9.00", "DBIT")), "t.xml");
        ASSERT_EQ(auszug.Zahlungen.size(), 1u);
        EXPECT_TRUE(auszug.Zahlungen[0].Rueckgabe);
        EXPECT_EQ(auszug.Zahlungen[0].Rueckgabegrund, f.grund);
    }
    // A code of another GVC is no return.
    const TBankauszug normal = CamtLesen(
        Camt("053.001.02", Eintrag("<BkTxCd><Prtry><Cd>NDDT+105+00901</Cd></Prtry></BkTxCd>")),
        "t.xml");
    // at(0) throws when no payment was read, so the test fails instead of reading past an empty
    // vector.
    EXPECT_FALSE(normal.Zahlungen.at(0).Rueckgabe);
}

TEST(CamtLesen, BeschaedigteDateienNennenDateiUndZeile) {
    struct Fall {
        const char* name;
        std::string text;
        // The line the message must name, or 0 if it must name none.
        int zeile;
        std::string meldung;
    };
    const std::string ok = Eintrag("");
    const std::vector<Fall> faelle = {
        {"drei Nachkommastellen", Camt("053.001.02", ok + Eintrag("", "12.345")), 8,
         "„12.345“ ist kein gültiger Betrag (mehr als zwei Nachkommastellen)"},
        {"negativer Betrag", Camt("053.001.02", Eintrag("", "-5.00")), 7,
         "„-5.00“ ist kein gültiger Betrag"},
        {"Betrag mit Exponent", Camt("053.001.02", Eintrag("", "1e3")), 7,
         "„1e3“ ist kein gültiger Betrag"},
        {"Dollar", Camt("053.001.02", "<Ntry><Amt Ccy=\"USD\">5.00</Amt></Ntry>\n"), 7,
         "lautet auf „USD“. Eingelesen werden nur Konten in Euro"},
        {"Datum", Camt("053.001.02", "<Ntry><BookgDt><Dt>2026-02-30</Dt></BookgDt></Ntry>\n"), 7,
         "„2026-02-30“ ist kein gültiges Datum"},
        {"ohne Status", Camt("053.001.02", Eintrag("", "5.00", "CRDT", "")), 7, "keinen Status"},
        {"Soll/Haben", Camt("053.001.02", Eintrag("", "5.00", "CRED")), 7,
         "„CRED“ ist kein gültiges Soll/Haben-Kennzeichen"},
        {"vertauschte Tags", Camt("053.001.02", "<Ntry><Amt Ccy=\"EUR\">5.00</Ntry>\n"), 7,
         "kein gültiges XML"},
        {"abgeschnitten",
         Camt("053.001.02", ok + ok).substr(0, Camt("053.001.02", ok + ok).size() - 40), 8,
         "kein gültiges XML"},
        {"Entity ohne Deklaration",
         Camt("053.001.02", Eintrag("<AddtlNtryInf>&xxe;</AddtlNtryInf>")), 7, "kein gültiges XML"},
        {"zwei Konten",
         Camt("053.001.02",
              ok + "</Stmt>\n<Stmt><Acct><Id><IBAN>DE89370400440532013000</IBAN></Id></Acct>\n" +
                  ok),
         9, "Auszüge mehrerer Konten (DE71430609677001234500 und DE89370400440532013000)"},
        {"Konto in Franken", Camt("053.001.02", "<Acct><Ccy>CHF</Ccy></Acct>\n"), 7,
         "in „CHF“ geführt"},
        {"Zeichen, die nicht zur Kodierung passen",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n" +
             Camt("053.001.02", Eintrag("<AddtlNtryInf>Gr\xAE\n\xFF\xFE</AddtlNtryInf>"))
                 .substr(39),
         0, "ihre Zeichen passen nicht zu ihrer Kodierung „EUC-JP“"},
        {"andere Nachricht",
         "<?xml version=\"1.0\"?>\n<Document "
         "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\"/>",
         2, "keine camt-Nachricht"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ::testing::internal::CaptureStderr();
        try {
            CamtLesen(f.text, "auszug.xml");
            ADD_FAILURE() << "read a damaged file";
        } catch (const AuszugFehler& fehler) {
            const std::string zeile = f.zeile ? " (Zeile " + std::to_string(f.zeile) + ")" : "";
            // The ": " at the end matters: with zeile 0 it must follow "werden" directly, so a
            // message that names a line there fails too.
            EXPECT_THAT(fehler.what(), HasSubstr("Der Kontoauszug „auszug.xml“ kann nicht "
                                                 "eingelesen werden" +
                                                 zeile + ": "));
            EXPECT_THAT(fehler.what(), HasSubstr(f.meldung));
        }
        // libxml2 reports errors on stderr by default, so silence shows that the reader catches
        // them itself. Fetching the text also ends the capture, which has to happen before the
        // next pass starts a new one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "libxml2 printed an error";
    }
}

TEST(CamtLesen, DokumenttypUndEntitiesWerdenNieAufgeloest) {
    test::TempVerzeichnis ordner;
    const std::string geheim = ordner.Pfad() + "/geheim.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // reader could be led to it.
    std::ofstream(geheim) << "STRENG-GEHEIM";
    // The reference sits in the additional text, a field the reader evaluates, so a resolved
    // entity would have a way into its results or messages.
    const std::string nutzlast = Eintrag("<AddtlNtryInf>&xxe;</AddtlNtryInf>");
    const std::vector<std::string> dateien = {
        // An external entity that would read a local file.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [<!ENTITY xxe SYSTEM \"file://" + geheim +
            "\">]>\n" + Camt("053.001.02", nutzlast).substr(39),
        // An external DTD.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Document SYSTEM \"file://" + geheim + "\">\n" +
            Camt("053.001.02", nutzlast).substr(39),
        // Entities that expand a billion-fold.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY "
        "xxe "
        "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n" +
            Camt("053.001.02", nutzlast).substr(39),
    };
    // The entity loader of libxml2 is global to the process. If the reader replaces it and does
    // not put it back, even on the way out through an exception, other users of the library are
    // affected; the comparison at the end would show that.
    const xmlExternalEntityLoader vorher = xmlGetExternalEntityLoader();
    for (const std::string& datei : dateien) {
        ::testing::internal::CaptureStderr();
        try {
            CamtLesen(datei, "feindlich.xml");
            ADD_FAILURE() << "read a file with a document type";
        } catch (const AuszugFehler& f) {
            EXPECT_THAT(f.what(),
                        HasSubstr("„feindlich.xml“ kann nicht eingelesen werden (Zeile 2)"));
            // The refusal must be for the document type itself. An undeclared entity, as in the
            // second text, would otherwise fail merely as invalid XML.
            EXPECT_THAT(f.what(), HasSubstr("DOCTYPE"));
            EXPECT_THAT(f.what(), Not(HasSubstr("STRENG-GEHEIM")));
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "libxml2 printed an error";
    }
    EXPECT_EQ(xmlGetExternalEntityLoader(), vorher) << "the reader left its entity loader behind";
}

}  // namespace
}  // namespace gem
