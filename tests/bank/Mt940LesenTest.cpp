// Reading MT940: the November statement under GEM_TESTDATA/bank in Windows-1252, the
// structured purpose field in small cases, and damaged files refused with their line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bank/Bankauszug.h"
#include "bank/NovemberAuszug.h"
#include "platform/Codec.h"

namespace gem {
namespace {

using ::testing::HasSubstr;

// The payments are those of the camt.053 in version 02, bank references included, apart from the
// two fields changed here.
std::vector<TBankzahlung> NovemberImMt940() {
    auto z = test::NovemberZahlungen();
    // Windows-1252 has no "ş", the bank wrote the name without it; and MT940 gives the
    // reason of a return as the German three-digit code.
    z[3].AbweichenderName = "Ayse Celik";
    z[4].Rueckgabegrund = "901";
    return z;
}

TEST(Mt940Lesen, NovemberauszugInWindows1252UndUtf8) {
    const std::string ansi = test::DateiText(test::Testdatei("mt940.sta"));
    // In UTF-8 the letters ü, ö and ß begin with the byte C3. Its absence shows that no editor has
    // converted the fixture, which would make the first pass of the loop test UTF-8 twice.
    ASSERT_EQ(ansi.find("\xC3"), std::string::npos) << "the fixture must be Windows-1252";
    // The reader is not told the encoding and must recognise it from the text. Both passes expect
    // the same UTF-8 strings.
    for (const std::string& text : {ansi, AnsiZuUtf8(ansi)}) {
        const TBankauszug auszug = Mt940Lesen(text, "mt940.sta");
        EXPECT_EQ(auszug.Format, "MT940");
        // The fixture gives the account as bank code and account number. They are the same digits
        // as in Kassenkonto after "DE71".
        EXPECT_EQ(auszug.Konto, "43060967/7001234500");
        EXPECT_EQ(auszug.Waehrung, "EUR");
        EXPECT_EQ(auszug.Zahlungen, NovemberImMt940());
        // Here the batch is already booked as single turnovers, so each payment has its own :61:
        // line and points at it.
        const auto zeilen = test::ZeilenMit(text, ":61:");
        ASSERT_EQ(auszug.Zahlungen.size(), zeilen.size());
        for (std::size_t i = 0; i < zeilen.size(); ++i)
            EXPECT_EQ(auszug.Zahlungen[i].Zeile, zeilen[i]);
    }
}

// One statement with the turnover `umsatz` (the :61: line without its tag) and `mehrzweck`
// (the :86: lines); the balances are made to fit `schluss`.
std::string Auszug(const std::string& umsatz, const std::string& mehrzweck,
                   const std::string& schluss) {
    return ":20:T\r\n:25:DE71430609677001234500\r\n:28C:1/1\r\n:60F:C261031EUR0,00\r\n:61:" +
           umsatz + "\r\n" + (mehrzweck.empty() ? "" : ":86:" + mehrzweck + "\r\n") +
           ":62F:" + schluss + "\r\n-\r\n";
}

TEST(Mt940Lesen, Mehrzweckfeld) {
    struct Fall {
        const char* name;
        std::string mehrzweck;
        // The expected fields. name_ is the name of the other party, while `name` above is only
        // the label of the case.
        std::string zweck, endToEnd, mandat, name_, iban, bic, abweichend;
    };
    // "SVWZ+Beitrag Dezember und N" fills all 27 characters, so "ovember" joins it without a
    // space; the reference and the name continue in the same way. "BEITRAG 11/2026" is shorter, so
    // a space goes before the next piece. In the second case the bank code in ?30 must not end up
    // as the BIC. The spaces inside the tagged IBAN are dropped, and the byte FC comes out as "ü"
    // in UTF-8.
    const std::vector<Fall> faelle = {
        {"Textstücke von 27 Zeichen laufen ohne Leerzeichen weiter",
         "166?20SVWZ+Beitrag Dezember und N?21ovember?22EREF+GH2026-12-123456789012?23345?32Marie-"
         "Luise Schmidt-Rottluf?33f",
         "Beitrag Dezember und November", "GH2026-12-123456789012345", "",
         "Marie-Luise Schmidt-Rottluff", "", "", ""},
        {"NOTPROVIDED ist keine Referenz, ?38 trägt die IBAN",
         "166?20EREF+NOTPROVIDED?21MREF+M-1?22SVWZ+Miete?30"
         "12345678?310012345?38DE89370400440532013000?32A",
         "Miete", "", "M-1", "A", "DE89370400440532013000", "", ""},
        {"IBAN und BIC aus den Tags, abweichender Auftraggeber",
         "166?20SVWZ+Beitrag?21IBAN+DE89 3704 0044 0532 0130 00?22BIC+COBADEFFXXX?23ABWA+Erika M"
         "\xFC"
         "ller?32Hans M\xFC"
         "ller",
         "Beitrag", "", "", "Hans Müller", "DE89370400440532013000", "COBADEFFXXX", "Erika Müller"},
        // A bank that starts a line with each sub-field leaves the code alone on the first.
        {"Geschäftsvorfall allein in der ersten Zeile", "166\r\n?20SVWZ+Beitrag\r\n?32A", "Beitrag",
         "", "", "A", "", "", ""},
        {"ohne Tags ist alles Zweck", "051?00GUTSCHRIFT?20BEITRAG 11/2026?21HANS MUELLER",
         "BEITRAG 11/2026 HANS MUELLER", "", "", "", "", "", ""},
        {"freier Text ohne Unterfelder", "Beitrag November\r\nHans", "Beitrag November Hans", "",
         "", "", "", "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case uses the same credit of 5,00 with a matching closing balance, so only the
        // purpose field varies.
        const TBankauszug a =
            Mt940Lesen(Auszug("2611021102C5,00NTRFNONREF", f.mehrzweck, "C261130EUR5,00"), "t.sta");
        ASSERT_EQ(a.Zahlungen.size(), 1u);
        const TBankzahlung& z = a.Zahlungen[0];
        EXPECT_EQ(z.Zweck, f.zweck);
        EXPECT_EQ(z.EndToEndId, f.endToEnd);
        EXPECT_EQ(z.Mandatsreferenz, f.mandat);
        EXPECT_EQ(z.Name, f.name_);
        EXPECT_EQ(z.Iban, f.iban);
        EXPECT_EQ(z.Bic, f.bic);
        EXPECT_EQ(z.AbweichenderName, f.abweichend);
        EXPECT_FALSE(z.Rueckgabe);
    }
}

TEST(Mt940Lesen, UmsatzzeileUndRueckgaben) {
    struct Fall {
        const char* name;
        // `schluss` carries the sign of the money: a debit from zero closes with D, a credit with
        // C.
        std::string umsatz, mehrzweck, schluss;
        std::string buchungstag, valuta;
        // The amount has no sign; the direction is in `haben`. 12,5 debited is 125000 with `haben`
        // false.
        Geld betrag;
        bool haben, rueckgabe;
        std::string grund, referenz;
    };
    // The booking day has no year: 1231 with the value date 2027-01-02 belongs to 2026. If it is
    // missing, the value date stands in for it. The position of the R decides its meaning: after
    // the C it is a currency letter, before the D it marks a reversal, which brings money in. For
    // the returned direct debit the ISO code AC04 in the purpose takes precedence over the 901 in
    // ?34. The last one is booked as an ordinary NTRF, so only the code 159 shows the return, and
    // the text in ?00 serves as its reason.
    const std::vector<Fall> faelle = {
        {"Buchung im alten Jahr, Valuta im neuen", "2701021231D12,5NMSCNONREF//B-1", "",
         "D270102EUR12,50", "2026-12-31", "2027-01-02", 125000, false, false, "", "B-1"},
        {"ohne Buchungsdatum, mit Währungsbuchstabe", "261105CR1234,56N051KUNDE", "",
         "C261105EUR1234,56", "2026-11-05", "2026-11-05", 12345600, true, false, "", ""},
        {"Storno einer Lastschrift ist Geld zurück", "261105RD7,00NMSCNONREF", "", "C261105EUR7,00",
         "2026-11-05", "2026-11-05", 70000, true, true, "", ""},
        {"Rücklastschrift mit ISO-Grund im Zweck", "261105D9,00N109NONREF",
         "109?00RUECKLASTSCHRIFT?20SVWZ+RETOURE AC04 KONTO?21 ERLOSCHEN?34901", "D261105EUR9,00",
         "2026-11-05", "2026-11-05", 90000, false, true, "AC04", ""},
        {"Rücküberweisung nur am Geschäftsvorfall", "261105C9,00NTRFNONREF",
         "159?00RETOURE?20SVWZ+UEBERWEISUNG", "C261105EUR9,00", "2026-11-05", "2026-11-05", 90000,
         true, true, "RETOURE", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TBankauszug a = Mt940Lesen(Auszug(f.umsatz, f.mehrzweck, f.schluss), "t.sta");
        ASSERT_EQ(a.Zahlungen.size(), 1u);
        const TBankzahlung& z = a.Zahlungen[0];
        EXPECT_EQ(z.Buchungstag, f.buchungstag);
        EXPECT_EQ(z.Valuta, f.valuta);
        EXPECT_EQ(z.Betrag, f.betrag);
        EXPECT_EQ(z.Gutschrift, f.haben);
        EXPECT_EQ(z.Rueckgabe, f.rueckgabe);
        EXPECT_EQ(z.Rueckgabegrund, f.grund);
        EXPECT_EQ(z.Bankreferenz, f.referenz);
    }
}

TEST(Mt940Lesen, MehrereTageUndSwiftBloecke) {
    const std::string tag1 = Auszug("2611021102C5,00NTRFNONREF", "166?20SVWZ+A", "C261102EUR5,00");
    std::string tag2 = Auszug("2611031103D2,00NTRFNONREF", "116?20SVWZ+B", "C261103EUR3,00");
    // The second day carries on from the first with an intermediate balance: 5,00 less 2,00 gives
    // the 3,00 it closes with. The 19 characters replaced are exactly the opening field that
    // Auszug() writes.
    tag2.replace(tag2.find(":60F:C261031EUR0,00"), 19, ":60M:C261102EUR5,00");
    // Only the first day is wrapped in SWIFT blocks. The headers and the closing brace must be
    // skipped without losing the statement after them.
    const std::string datei =
        "{1:F01BANKDEFFXXXX0000000000}{2:O9401200261130BANKDEFFXXXX00000000002611301200N}{4:\r\n" +
        tag1 + "}\r\n" + tag2;
    const TBankauszug a = Mt940Lesen(datei, "t.sta");
    ASSERT_EQ(a.Zahlungen.size(), 2u);
    EXPECT_EQ(a.Zahlungen[0].Zweck, "A");
    EXPECT_EQ(a.Zahlungen[1].Zweck, "B");
    EXPECT_FALSE(a.Zahlungen[1].Gutschrift);
}

TEST(Mt940Lesen, BeschaedigteDateienNennenDateiUndZeile) {
    const std::string gut = Auszug("2611021102C5,00NTRFNONREF", "166?20SVWZ+A", "C261130EUR5,00");
    // Changes the first occurrence in a copy of the good statement. If `alt` does not occur,
    // replace() throws and the test fails, so a case cannot silently run on the undamaged text.
    const auto ersetzt = [&](const std::string& alt, const std::string& neu) {
        std::string t = gut;
        t.replace(t.find(alt), alt.size(), neu);
        return t;
    };
    struct Fall {
        const char* name;
        std::string text;
        int zeile;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {"drei Nachkommastellen", ersetzt("C5,00N", "C5,005N"), 5,
         "„5,005“ ist kein gültiger Betrag (mehr als zwei Nachkommastellen)"},
        {"Datum", ersetzt("2611021102", "2613021102"), 5, "„261302“ ist kein gültiges Datum"},
        {"ohne Soll/Haben", ersetzt("1102C5", "1102X5"), 5,
         "Soll/Haben-Kennzeichen (C, D, RC, RD) fehlt"},
        {"ohne Buchungsart", ersetzt("C5,00NTRFNONREF", "C5,00"), 5, "die Buchungsart fehlt"},
        {"Saldo passt nicht", ersetzt("C261130EUR5,00", "C261130EUR6,00"), 7,
         "Anfangssaldo und Umsätze ergeben nicht den Schlusssaldo"},
        {"abgeschnitten", gut.substr(0, gut.find(":62F:")), 6, "endet ohne Schlusssaldo (:62F:)"},
        {"Umsatz vor dem Konto", ersetzt(":25:DE71430609677001234500\r\n", ""), 4,
         "vor dem Konto (:25:)"},
        {"Dollar", ersetzt("C261031EUR", "C261031USD"), 4, "in „USD“ geführt"},
        {"zwei Konten", gut + ersetzt("DE71430609677001234500", "DE89370400440532013000"), 10,
         "Auszüge mehrerer Konten"},
        {"kein Auszug", "Buchungstag;Betrag\r\n", 0, "keinen MT940-Auszug"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            Mt940Lesen(f.text, "umsatz.sta");
            ADD_FAILURE() << "read a damaged file";
        } catch (const AuszugFehler& fehler) {
            // Zero stands for a message without a line, as for the CSV text, which as a whole is
            // no statement.
            const std::string zeile = f.zeile ? " (Zeile " + std::to_string(f.zeile) + ")" : "";
            EXPECT_THAT(fehler.what(),
                        HasSubstr("Der Kontoauszug „umsatz.sta“ kann nicht eingelesen werden" +
                                  zeile + ": "));
            EXPECT_THAT(fehler.what(), HasSubstr(f.meldung));
        }
    }
}

}  // namespace
}  // namespace gem
