// The two SEPA messages read back with libxml2: well-formed, the elements the schemas
// require in their order, amounts and control sums exact to the cent, texts in the SEPA
// character set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/XmlDokument.h"
#include "files/SepaNachricht.h"

namespace gem::test {
namespace {

using ::testing::ElementsAre;

// The third member is the day the bank is to act: it comes back as ReqdExctnDt in the transfers
// and as ReqdColltnDt in the debits. The creation time lies a day earlier, so a mix-up of the two
// would show.
SepaKopf Kopf() {
    return {"GH-UEB-200607-20060731120000", DatumZeit{2006, 7, 31, 12, 0, 0},
            DatumZeit::Datum(2006, 8, 1)};
}

// The empty BIC leads to NOTPROVIDED as the debtor's agent, and the umlaut has to arrive as Koeln.
const SepaKonto Pakt{"Gemeinhort Köln e.V.", "DE89370400440532013000", ""};

TEST(SepaNachrichtTest, UeberweisungenPain001) {
    // Amounts are whole cents: 12000 is written as 120.00, 1 as 0.01. The three add up to
    // 123468790 cents, hence the control sum 1234687.90. Only the first payee has no BIC.
    std::vector<SepaUeberweisung> posten = {
        {{"Hans Müller", "DE02120300000000202051", ""}, 12000, "Gemeinhort Auszahlung 200607 Mueller_Hans", "GH200607-1"},
        {{"Anna Schmidt & Co", "FR1420041010050500013M02606", "BNPAFRPP"}, 1, "Gemeinhort Auszahlung 200607 Schmidt_Anna", "GH200607-2"},
        {{"Anwalt", "DE02500105170137075030", "INGDDEFFXXX"}, 123456789, "Gemeinhort Honorare 200607", "GH200607-3"},
    };
    const XmlDokument x(UeberweisungenXml(Kopf(), Pakt, posten));
    // Stops the test here, since no path query below means anything on a document that did not
    // parse.
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Namensraum(), "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09");
    EXPECT_THAT(x.Kinder("/p:Document/p:CstmrCdtTrfInitn"), ElementsAre("GrpHdr", "PmtInf"));
    EXPECT_THAT(x.Kinder("//p:GrpHdr"),
                ElementsAre("MsgId", "CreDtTm", "NbOfTxs", "CtrlSum", "InitgPty"));
    // One PmtInf holds all three transfers, so its control sum equals that of the group header.
    EXPECT_THAT(x.Kinder("//p:PmtInf"),
                ElementsAre("PmtInfId", "PmtMtd", "NbOfTxs", "CtrlSum", "PmtTpInf", "ReqdExctnDt",
                            "Dbtr", "DbtrAcct", "DbtrAgt", "ChrgBr", "CdtTrfTxInf", "CdtTrfTxInf",
                            "CdtTrfTxInf"));
    EXPECT_THAT(x.Kinder("//p:CdtTrfTxInf[1]"),
                ElementsAre("PmtId", "Amt", "Cdtr", "CdtrAcct", "RmtInf"));
    // A payee with a BIC gets CdtrAgt, which has to stand before Cdtr; the first payee has none,
    // and there the element is left out altogether.
    EXPECT_THAT(x.Kinder("//p:CdtTrfTxInf[2]"),
                ElementsAre("PmtId", "Amt", "CdtrAgt", "Cdtr", "CdtrAcct", "RmtInf"));

    EXPECT_EQ(x.Text("//p:GrpHdr/p:MsgId"), "GH-UEB-200607-20060731120000");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CreDtTm"), "2006-07-31T12:00:00");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:NbOfTxs"), "3");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "1234687.90");
    EXPECT_EQ(x.Text("//p:PmtInf/p:CtrlSum"), "1234687.90");
    EXPECT_EQ(x.Text("//p:PmtInf/p:PmtMtd"), "TRF");
    EXPECT_EQ(x.Text("//p:PmtTpInf/p:SvcLvl/p:Cd"), "SEPA");
    EXPECT_EQ(x.Text("//p:ReqdExctnDt/p:Dt"), "2006-08-01");
    EXPECT_EQ(x.Text("//p:Dbtr/p:Nm"), "Gemeinhort Koeln e.V.");
    EXPECT_EQ(x.Text("//p:DbtrAcct/p:Id/p:IBAN"), "DE89370400440532013000");
    // The paying side differs from the payee: without a BIC its agent stays and carries a
    // placeholder.
    EXPECT_EQ(x.Text("//p:DbtrAgt/p:FinInstnId/p:Othr/p:Id"), "NOTPROVIDED");
    EXPECT_EQ(x.Text("//p:ChrgBr"), "SLEV");
    EXPECT_THAT(x.Texte("//p:InstdAmt"), ElementsAre("120.00", "0.01", "1234567.89"));
    EXPECT_THAT(x.Texte("//p:InstdAmt/@Ccy"), ElementsAre("EUR", "EUR", "EUR"));
    EXPECT_THAT(x.Texte("//p:Cdtr/p:Nm"), ElementsAre("Hans Mueller", "Anna Schmidt + Co", "Anwalt"));
    EXPECT_THAT(x.Texte("//p:CdtrAcct/p:Id/p:IBAN"),
                ElementsAre("DE02120300000000202051", "FR1420041010050500013M02606",
                            "DE02500105170137075030"));
    EXPECT_THAT(x.Texte("//p:CdtrAgt/p:FinInstnId/p:BICFI"), ElementsAre("BNPAFRPP", "INGDDEFFXXX"));
    EXPECT_THAT(x.Texte("//p:EndToEndId"), ElementsAre("GH200607-1", "GH200607-2", "GH200607-3"));
    // The underscore of Mueller_Hans turns into a space, not into the dot that a character such as
    // the double quote gets.
    EXPECT_EQ(x.Text("//p:CdtTrfTxInf[1]/p:RmtInf/p:Ustrd"),
              "Gemeinhort Auszahlung 200607 Mueller Hans");
}

TEST(SepaNachrichtTest, LastschriftenPain008) {
    // 18000 and 9001 cents make the control sum 270.01. The first debtor has neither BIC nor
    // address, the second has both, so each optional part is seen present and absent.
    std::vector<SepaLastschrift> posten = {
        {{"Jürgen Weiß", "DE02120300000000202051", ""},
         18000,
         "Gemeinhort Beitrag 200608 Weiss",
         "GH200608-B1",
         "GH-001",
         DatumZeit::Datum(2006, 1, 15)},
        {{"Karl Meier",
          "CH9300762011623852957",
          "UBSWCHZH80A",
          {"Bahnhofstraße", "12b", "8001", "Zürich", "CH"}},
         9001,
         "Gemeinhort Beitrag 200608 Meier_Karl",
         "GH200608-B2",
         "GH-002",
         DatumZeit::Datum(2005, 12, 1)},
    };
    const SepaKonto glaeubiger{"Gemeinhort", "DE89370400440532013000", "COBADEFFXXX"};
    const XmlDokument x(LastschriftenXml(Kopf(), glaeubiger, "DE98ZZZ09999999999", posten));
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Namensraum(), "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08");
    EXPECT_THAT(x.Kinder("//p:PmtInf"),
                ElementsAre("PmtInfId", "PmtMtd", "NbOfTxs", "CtrlSum", "PmtTpInf",
                            "ReqdColltnDt", "Cdtr", "CdtrAcct", "CdtrAgt", "ChrgBr",
                            "CdtrSchmeId", "DrctDbtTxInf", "DrctDbtTxInf"));
    // Two differences from the transfers: InstdAmt stands directly in the transaction, without Amt
    // around it, and DbtrAgt is present although this debtor has no BIC.
    EXPECT_THAT(x.Kinder("//p:DrctDbtTxInf[1]"),
                ElementsAre("PmtId", "InstdAmt", "DrctDbtTx", "DbtrAgt", "Dbtr", "DbtrAcct",
                            "RmtInf"));
    EXPECT_THAT(x.Kinder("//p:PmtTpInf"), ElementsAre("SvcLvl", "LclInstrm", "SeqTp"));
    EXPECT_EQ(x.Text("//p:PmtMtd"), "DD");
    EXPECT_EQ(x.Text("//p:LclInstrm/p:Cd"), "CORE");
    EXPECT_EQ(x.Text("//p:SeqTp"), "RCUR");
    EXPECT_EQ(x.Text("//p:ReqdColltnDt"), "2006-08-01");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:NbOfTxs"), "2");
    EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "270.01");
    EXPECT_EQ(x.Text("//p:PmtInf/p:CtrlSum"), "270.01");
    EXPECT_EQ(x.Text("//p:CdtrAgt/p:FinInstnId/p:BICFI"), "COBADEFFXXX");
    EXPECT_EQ(x.Text("//p:CdtrSchmeId/p:Id/p:PrvtId/p:Othr/p:Id"), "DE98ZZZ09999999999");
    EXPECT_EQ(x.Text("//p:CdtrSchmeId//p:SchmeNm/p:Prtry"), "SEPA");
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf/p:InstdAmt"), ElementsAre("180.00", "90.01"));
    EXPECT_THAT(x.Texte("//p:MndtRltdInf/p:MndtId"), ElementsAre("GH-001", "GH-002"));
    EXPECT_THAT(x.Texte("//p:MndtRltdInf/p:DtOfSgntr"), ElementsAre("2006-01-15", "2005-12-01"));
    EXPECT_THAT(x.Texte("//p:Dbtr/p:Nm"), ElementsAre("Juergen Weiss", "Karl Meier"));
    // The union collects either form of agent, which shows for each debtor which of the two was
    // written.
    EXPECT_THAT(x.Texte("//p:DbtrAgt/p:FinInstnId/p:Othr/p:Id | //p:DbtrAgt/p:FinInstnId/p:BICFI"),
                ElementsAre("NOTPROVIDED", "UBSWCHZH80A"));
    // The address in the structured form, in the schema's order, only where it is given.
    EXPECT_EQ(x.Anzahl("//p:DrctDbtTxInf[1]/p:Dbtr/p:PstlAdr"), 0u);
    EXPECT_THAT(x.Kinder("//p:DrctDbtTxInf[2]/p:Dbtr"), ElementsAre("Nm", "PstlAdr"));
    EXPECT_THAT(x.Kinder("//p:DrctDbtTxInf[2]/p:Dbtr/p:PstlAdr"),
                ElementsAre("StrtNm", "BldgNb", "PstCd", "TwnNm", "Ctry"));
    // The wildcard reads the values in element order; address parts go through the same
    // transliteration as names, ß to ss and ü to ue.
    EXPECT_THAT(x.Texte("//p:DrctDbtTxInf[2]/p:Dbtr/p:PstlAdr/*"),
                ElementsAre("Bahnhofstrasse", "12b", "8001", "Zuerich", "CH"));
}

// An address is written only when both town and country are given; street, number and postcode are
// each left out when empty. A town of blanks counts as empty.
TEST(SepaNachrichtTest, AnschriftNurMitStadtUndLand) {
    const struct {
        SepaAnschrift anschrift;
        std::vector<std::string> kinder;
    } faelle[] = {
        {{"", "", "", "Basel", "CH"}, {"TwnNm", "Ctry"}},
        {{"Hauptstr.", "", "4051", "Basel", "CH"}, {"StrtNm", "PstCd", "TwnNm", "Ctry"}},
        {{"Hauptstr.", "1", "4051", "", "CH"}, {}},
        {{"Hauptstr.", "1", "4051", "Basel", ""}, {}},
        {{"", "", "", "  ", "CH"}, {}},
    };
    for (const auto& f : faelle) {
        const std::vector<SepaUeberweisung> posten = {
            {{"Eva", "CH9300762011623852957", "UBSWCHZH80A", f.anschrift}, 100, "", "E1"}};
        const XmlDokument x(UeberweisungenXml(Kopf(), Pakt, posten));
        // An empty list means that PstlAdr itself must be absent, which a bare list of its
        // children could not tell from an element without children.
        if (f.kinder.empty())
            EXPECT_EQ(x.Anzahl("//p:Cdtr/p:PstlAdr"), 0u) << f.anschrift.Ort;
        else
            EXPECT_EQ(x.Kinder("//p:Cdtr/p:PstlAdr"), f.kinder) << f.anschrift.Strasse;
    }
}

// Markup characters are replaced, not escaped, so even the parsed text no longer has them: angle
// brackets and double quotes become dots and the ampersand a plus sign, while slash and apostrophe
// stay. The remittance text that tries to close its own element thus stays plain text.
TEST(SepaNachrichtTest, ZeichenDieXmlBrechenWuerdenKommenNichtDurch) {
    const std::vector<SepaUeberweisung> posten = {
        {{"<Böse> & \"Co\" 'x'", "DE02120300000000202051", ""}, 5, "</Ustrd><x>", "a&b"}};
    const XmlDokument x(UeberweisungenXml(Kopf(), {"P'", "DE89370400440532013000", ""}, posten));
    ASSERT_TRUE(x.Wohlgeformt());
    EXPECT_EQ(x.Text("//p:Cdtr/p:Nm"), ".Boese. + .Co. 'x'");
    EXPECT_EQ(x.Text("//p:Ustrd"), "./Ustrd..x.");
    // The end-to-end reference passes through the same replacement as the names.
    EXPECT_EQ(x.Text("//p:EndToEndId"), "a+b");
    EXPECT_EQ(x.Text("//p:Dbtr/p:Nm"), "P'");
}

}  // namespace
}  // namespace gem::test
