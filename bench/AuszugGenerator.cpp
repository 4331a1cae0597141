/*
 * Builds a synthetic bank statement as one string, in camt.053 or in MT940. Both writers count
 * payment numbers up from 0 and take each record from PostenErzeugen, which derives it from the
 * number and the parameters alone, with no random source and no shared state. So equal parameters
 * give equal text, and both formats hold the same payments.
 */
#include "AuszugGenerator.h"

#include <string>

namespace gem::bench {

namespace {

// Pads with zeros on the left and never cuts: 7 with two places gives "07", 123 stays "123". The
// size is compared first because the subtraction is unsigned and would wrap for longer numbers.
std::string Nummer(int n, int stellen) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<std::size_t>(stellen) ? stellen - s.size() : 0, '0') +
           s;
}

// The check digits of a German IBAN for bank code and account (ISO 13616, modulo 97).
std::string DeutscheIban(const std::string& blz, const std::string& konto) {
    const std::string bban = blz + konto;
    const std::string zahl = bban + "131400";  // "DE00" moved to the end, D=13, E=14
    // The number has 24 digits, too many for a 64-bit integer, so the remainder is carried along
    // digit by digit. Partner 0, account 0100000000 at bank code 50010517, leaves 27, and 98 - 27
    // gives the check digits 71.
    int rest = 0;
    for (char c : zahl) rest = (rest * 10 + (c - '0')) % 97;
    return "DE" + Nummer(98 - rest, 2) + bban;
}

// Expects an amount that is not negative, as a minus sign would end up behind the point too; 4559
// becomes "45.59".
std::string Cent(long long cent) {
    return std::to_string(cent / 100) + "." + Nummer(static_cast<int>(cent % 100), 2);
}

struct Posten {
    std::string Tag;  // "JJJJ-MM-TT"
    // Without a sign; Haben carries the direction, true for money coming in.
    long long Cent;
    bool Haben;
    std::string Name, Iban, Zweck, EndToEnd, Referenz;
};

// Payment `i` of the statement: mostly contributions of 90 Euro, some of two months, some
// payouts of the program's own transfers, a few from unknown accounts.
Posten PostenErzeugen(const AuszugParameter& p, int i) {
    Posten x;
    // Days run from 1 to 28, so the date exists in every month. They start over after 28 payments,
    // so entries are not sorted by date.
    x.Tag = p.Monat + "-" + Nummer(1 + i % 28, 2);
    // Must not be zero partners. With a multiple of 10, a partner's last digit equals that of i:
    // partner 7 then gets nothing but payouts, and partner 9 never appears.
    const int teilhaber = i % p.Teilhaber;
    x.Referenz = "B" + Nummer(i + 1, 12);
    if (i % 10 == 9) {
        x.Cent = 4550 + i % 1000;
        x.Haben = true;
        x.Name = "Fremde Firma " + std::to_string(i);
        // Bank code and account range differ from those in TeilhaberIban, so this IBAN cannot
        // equal a partner's.
        x.Iban = DeutscheIban("60050101", Nummer(900000000 + i, 10));
        x.Zweck = "Rechnung " + std::to_string(i);
    } else if (i % 10 == 7) {
        x.Cent = 12000 + i % 5000;
        x.Haben = false;
        x.Name = TeilhaberName(teilhaber);
        x.Iban = TeilhaberIban(teilhaber);
        x.Zweck = "Auszahlung Rechnung";
        x.EndToEnd = "GH" + p.Monat + "-" + std::to_string(i + 1);
    } else {
        x.Cent = i % 10 == 3 ? 18000 : 9000;
        x.Haben = true;
        x.Name = TeilhaberName(teilhaber);
        x.Iban = TeilhaberIban(teilhaber);
        x.Zweck = "Beitrag " + p.Monat + " " + x.Name;
    }
    return x;
}

}  // namespace

std::string TeilhaberName(int nummer) {
    return "Teilhaber " + Nummer(nummer, 4);
}

std::string TeilhaberIban(int nummer) {
    return DeutscheIban("50010517", Nummer(100000000 + nummer, 10));
}

std::string CamtAuszugErzeugen(const AuszugParameter& p) {
    std::string x;
    x.reserve(static_cast<std::size_t>(p.Zahlungen) * 1200 + 1000);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">\n"
         "  <BkToCstmrStmt>\n"
         "    <GrpHdr><MsgId>BENCH</MsgId><CreDtTm>" +
         p.Monat +
         "-28T18:00:00</CreDtTm></GrpHdr>\n"
         "    <Stmt>\n"
         "      <Id>1</Id>\n"
         "      <Acct><Id><IBAN>DE71430609677001234500</IBAN></Id><Ccy>EUR</Ccy></Acct>\n";
    for (int i = 0; i < p.Zahlungen; ++i) {
        const Posten z = PostenErzeugen(p, i);
        const bool haben = z.Haben;
        // The elements name the other party: the debtor for money coming in, the creditor for a
        // payout.
        const std::string rolle = haben ? "Dbtr" : "Cdtr";
        x += "      <Ntry>\n"
             "        <Amt Ccy=\"EUR\">" +
             Cent(z.Cent) +
             "</Amt>\n"
             "        <CdtDbtInd>" +
             (haben ? "CRDT" : "DBIT") +
             "</CdtDbtInd>\n"
             "        <Sts><Cd>BOOK</Cd></Sts>\n"
             "        <BookgDt><Dt>" +
             z.Tag +
             "</Dt></BookgDt>\n"
             "        <ValDt><Dt>" +
             z.Tag +
             "</Dt></ValDt>\n"
             "        <AcctSvcrRef>" +
             z.Referenz +
             "</AcctSvcrRef>\n"
             "        <BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>" +
             (haben ? "RCDT" : "ICDT") +
             "</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd>\n"
             "        <NtryDtls>\n"
             "          <TxDtls>\n"
             "            <Refs><EndToEndId>" +
             (z.EndToEnd.empty() ? "NOTPROVIDED" : z.EndToEnd) +
             "</EndToEndId></Refs>\n"
             "            <Amt Ccy=\"EUR\">" +
             Cent(z.Cent) +
             "</Amt>\n"
             "            <RltdPties>\n"
             "              <" +
             rolle + "><Pty><Nm>" + z.Name + "</Nm></Pty></" + rolle +
             ">\n"
             "              <" +
             rolle + "Acct><Id><IBAN>" + z.Iban + "</IBAN></Id></" + rolle +
             "Acct>\n"
             "            </RltdPties>\n"
             "            <RmtInf><Ustrd>" +
             z.Zweck +
             "</Ustrd></RmtInf>\n"
             "          </TxDtls>\n"
             "        </NtryDtls>\n"
             "      </Ntry>\n";
    }
    x += "    </Stmt>\n  </BkToCstmrStmt>\n</Document>\n";
    return x;
}

std::string Mt940AuszugErzeugen(const AuszugParameter& p) {
    const auto jjmmtt = [](const std::string& tag) {
        return tag.substr(2, 2) + tag.substr(5, 2) + tag.substr(8, 2);
    };
    const auto komma = [](long long cent) {
        std::string s = Cent(cent);
        s[s.find('.')] = ',';
        return s;
    };
    std::string x;
    x.reserve(static_cast<std::size_t>(p.Zahlungen) * 300 + 200);
    const std::string anfang = p.Monat + "-01";
    x += ":20:BENCH\r\n:25:43060967/7001234500\r\n:28C:1/1\r\n:60F:C" + jjmmtt(anfang) +
         "EUR0,00\r\n";
    long long saldo = 0;
    for (int i = 0; i < p.Zahlungen; ++i) {
        const Posten z = PostenErzeugen(p, i);
        saldo += z.Haben ? z.Cent : -z.Cent;
        // Value date, then the booking date without its year; payment 0 of the default month gives
        // ":61:2611011101C90,00N166NONREF//B000000000001".
        x += ":61:" + jjmmtt(z.Tag) + z.Tag.substr(5, 2) + z.Tag.substr(8, 2) +
             (z.Haben ? "C" : "D") + komma(z.Cent) + "N" + (z.Haben ? "166" : "116") + "NONREF//" +
             z.Referenz + "\r\n";
        std::string feld = (z.Haben ? "166" : "116") + std::string("?00SEPA-") +
                           (z.Haben ? "GUTSCHRIFT" : "UEBERWEISUNG");
        if (!z.EndToEnd.empty()) feld += "?20EREF+" + z.EndToEnd;
        // The purpose moves to ?21 when the end-to-end reference already takes ?20.
        feld += (z.EndToEnd.empty() ? "?20SVWZ+" : "?21SVWZ+") + z.Zweck + "?31" + z.Iban + "?32" +
                z.Name;
        // Lines of at most 65 characters, the field mark counted.
        feld = ":86:" + feld;
        // The cut ignores subfields, so a reader has to join the lines before it looks for marks.
        // In a 90 Euro contribution of the default month, 63 characters precede "?31", so the
        // first line ends in "?3" and the next begins with "1DE".
        for (std::size_t pos = 0; pos < feld.size(); pos += 65) x += feld.substr(pos, 65) + "\r\n";
    }
    const std::string ende = p.Monat + "-28";
    // The amount has no sign, so a negative balance is turned positive and marked D. The opening
    // balance is zero, so this is the sum of the entries.
    x += ":62F:" + std::string(saldo < 0 ? "D" : "C") + jjmmtt(ende) + "EUR" +
         komma(saldo < 0 ? -saldo : saldo) + "\r\n-\r\n";
    return x;
}

}  // namespace gem::bench
