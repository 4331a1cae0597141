/*
 * Checks bank details field by field and stores those of the pact and the trustee in one section.
 * SetFeld maps a name to its listed spelling, passes the value through BankfeldPruefen and writes
 * what that returns, while the getters read the stored text back as accounts. BankfeldPruefen also
 * covers mandate fields, which SetFeld doesn't accept because Felder lacks them.
 */
#include "files/Bankverbindung.h"

#include "foundations/Bankdaten.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

const std::string Abschnitt = "Bankverbindung";

// The length test must come first: for "BIC" against "IBAN" the unsigned 3 - 4 would wrap and
// substr would throw.
bool EndetMit(const std::string& feld, const std::string& ende) {
    return feld.size() >= ende.size() &&
           GleichOhneFall(std::string_view(feld).substr(feld.size() - ende.size()), ende);
}

}  // namespace

std::string BankfeldPruefen(const std::string& feld, const std::string& wert,
                            const std::optional<DatumZeit>& heute) {
    // Matching the ending lets one rule serve both "IBAN" and "Anwalt-IBAN"; the same holds for
    // the BIC.
    if (EndetMit(feld, "IBAN")) return IbanPruefen(wert);
    if (EndetMit(feld, "BIC")) return BicPruefen(wert);
    if (GleichOhneFall(feld, "Gläubiger-ID")) return GlaeubigerIdPruefen(wert);
    if (GleichOhneFall(feld, "Mandatsreferenz")) return MandatsreferenzPruefen(wert);
    if (GleichOhneFall(feld, "Mandatsdatum")) {
        const auto datum = LiesDatum(wert);
        if (!datum)
            throw BankdatenFehler("Das Mandatsdatum „" + wert +
                                  "“ ist kein gültiges Datum (erwartet wird TT.MM.JJJJ).");
        // A mandate signed later than today is one the bank would reject as not yet given.
        if (heute && *datum > heute->NurDatum())
            throw BankdatenFehler("Das Mandatsdatum „" + wert +
                                  "“ liegt in der Zukunft: eingetragen wird der Tag, an dem "
                                  "das Mandat unterschrieben wurde.");
        return DatumText(*datum);
    }
    // Fields with no rule of their own, such as "Kontoinhaber", come back unchanged.
    return wert;
}

const std::string TBankverbindung::Dateiname = "A_Bankverbindung.gem";

const std::vector<std::string>& TBankverbindung::Felder() {
    static const std::vector<std::string> felder = {
        "Kontoinhaber",        "IBAN",        "BIC",       "Gläubiger-ID",
        "Anwalt-Kontoinhaber", "Anwalt-IBAN", "Anwalt-BIC"};
    return felder;
}

TBankverbindung::TBankverbindung(Dateisystem& fs) : TRollMemIniFile(fs, Dateiname) {}

std::string TBankverbindung::GetFeld(const std::string& feld) const {
    return ReadString(Abschnitt, feld, "");
}

void TBankverbindung::SetFeld(const std::string& feld, const std::string& wert) {
    const std::string* bekannt = nullptr;
    for (const std::string& f : Felder())
        if (GleichOhneFall(f, feld)) bekannt = &f;
    // Matching ignores case, but the listed spelling is used as the key from here on: "iban" is
    // stored as "IBAN".
    if (!bekannt) {
        std::string liste;
        for (const std::string& f : Felder()) liste += (liste.empty() ? "" : ", ") + f;
        throw BankdatenFehler("Unbekanntes Feld der Bankverbindung „" + feld +
                              "“. Bekannt sind: " + liste + ".");
    }
    // Empty text removes the field and must be handled before the check, which is meant for real
    // values.
    if (wert.empty()) {
        DeleteKey(Abschnitt, *bekannt);
        return;
    }
    // The check runs before the write, so a value it rejects by throwing leaves the stored one in
    // place.
    WriteString(Abschnitt, *bekannt, BankfeldPruefen(*bekannt, wert));
}

// A detail not stored comes back as empty text, so callers must expect a partly filled account.
SepaKonto TBankverbindung::GetPaktKonto() const {
    return {GetFeld("Kontoinhaber"), GetFeld("IBAN"), GetFeld("BIC")};
}

SepaKonto TBankverbindung::GetAnwaltKonto() const {
    return {GetFeld("Anwalt-Kontoinhaber"), GetFeld("Anwalt-IBAN"), GetFeld("Anwalt-BIC")};
}

std::string TBankverbindung::GetGlaeubigerId() const {
    return GetFeld("Gläubiger-ID");
}

}  // namespace gem
