#include "files/Teilhaber.h"

#include <cmath>
#include <limits>

#include "files/Dateiwerte_internal.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"

namespace gem {

namespace {

using dateiwerte::ErsterFreierSchluessel;
using dateiwerte::GeldAbziehen;
using dateiwerte::GeldFortschreiben;
using dateiwerte::LiesGeld;
using dateiwerte::MonatsSchluessel;
using dateiwerte::SchreibeGeld;
using dateiwerte::ZaehlerAendern;

const std::string kKopf = "Kopfdaten";
const std::string kAusgetreten = "Ausgetreten im Monat";
const std::string kEinzahlungen = "Einzahlungen";
const std::string kRechnungen = "Rechnungen";
const std::string kEigenanteile = "Eigenanteile";
const std::string kAuszahlungen = "Auszahlungen";
const std::string kKapital = "Kapitalanteil";
const std::string kAdresse = "Adresse";

// Entries written by the program start at 1; the discards also take a stray "_0".
constexpr unsigned kErsteBuchung = 1;
constexpr unsigned kErsteVerworfene = 0;

// The sum of a month's entries in ascending order of their numbers, rounded to 1/10000
// after each addition. It covers every number: a partner may well pay in ten instalments.
Geld Monatssumme(const TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat) {
    long double summe = 0;
    for (const auto& k : MonatsSchluessel(d, abschnitt, monat, kErsteBuchung)) {
        summe += static_cast<long double>(d.ReadFloat(abschnitt, k, 0.0)) * 10000.0L;
        summe = std::nearbyintl(summe);
    }
    // Hand-edited absurd amounts must not make the conversion undefined.
    if (std::isnan(summe)) return 0;
    constexpr long double grenze = 9223372036854775807.0L;
    if (summe >= grenze) return std::numeric_limits<Geld>::max();
    if (summe < -grenze) return std::numeric_limits<Geld>::min();
    return static_cast<Geld>(summe);
}

void EintragSchreiben(TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat,
                      Geld betrag) {
    SchreibeGeld(d, abschnitt, ErsterFreierSchluessel(d, abschnitt, monat + "_"), betrag);
}

// Six digits, as the closes write month keys; anything else in the section is no month.
bool IstMonatsschluessel(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

void MonatLoeschen(TRollMemIniFile& d, const std::string& abschnitt, const std::string& monat) {
    for (const auto& k : MonatsSchluessel(d, abschnitt, monat, kErsteVerworfene))
        d.DeleteKey(abschnitt, k);
}

}  // namespace

TTeilhaber::TTeilhaber(Dateisystem& fs, const std::string& dateiname)
    : TRollMemIniFile(fs, dateiname) {}

bool TTeilhaber::Anlegen(const std::string& name) {
    try {
        WriteString(kKopf, "Teilhaber", name);
        SchreibeGeld(*this, kKopf, "SummeEinz", 0);
        SchreibeGeld(*this, kKopf, "SummeEigen", 0);
        SchreibeGeld(*this, kKopf, "SummeAusz", 0);
        WriteInteger(kKopf, "AnzahlEinz", 0);
        WriteInteger(kKopf, "AnzahlAusz", 0);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

Geld TTeilhaber::GetEinzahlungMonat(const std::string& monat) const {
    return Monatssumme(*this, kEinzahlungen, monat);
}
Geld TTeilhaber::GetRechnungMonat(const std::string& monat) const {
    return Monatssumme(*this, kRechnungen, monat);
}
Geld TTeilhaber::GetEigenanteilMonat(const std::string& monat) const {
    return Monatssumme(*this, kEigenanteile, monat);
}
Geld TTeilhaber::GetAuszahlungMonat(const std::string& monat) const {
    return Monatssumme(*this, kAuszahlungen, monat);
}

std::vector<std::string> TTeilhaber::KopfwertePruefen() const {
    using dateiwerte::GeldwertFehler;
    using dateiwerte::Merken;
    std::vector<std::string> befunde;
    for (const char* k : {"SummeEinz", "SummeEigen", "SummeAusz"})
        Merken(befunde, GeldwertFehler(*this, kKopf, k, true));
    for (const char* k : {"AnzahlEinz", "AnzahlAusz"})
        Merken(befunde, dateiwerte::ZaehlerFehler(*this, kKopf, k, true));
    Merken(befunde, GeldwertFehler(*this, kKopf, "SummeOffen", false));
    return befunde;
}

std::vector<std::string> TTeilhaber::MonatswertePruefen(const std::string& monat) const {
    using dateiwerte::GeldwertFehler;
    using dateiwerte::Merken;
    std::vector<std::string> befunde;
    Merken(befunde, GeldwertFehler(*this, kKapital, Vormonat(monat), false));
    for (const std::string& abschnitt : {kEinzahlungen, kRechnungen, kEigenanteile, kAuszahlungen})
        for (const auto& k : MonatsSchluessel(*this, abschnitt, monat, kErsteVerworfene))
            Merken(befunde, GeldwertFehler(*this, abschnitt, k, false));
    return befunde;
}

std::int32_t TTeilhaber::GetAuszahlungsbuchungenMonat(const std::string& monat) const {
    return static_cast<std::int32_t>(
        MonatsSchluessel(*this, kAuszahlungen, monat, kErsteVerworfene).size());
}

Geld TTeilhaber::GetSummeEinzahlungen() const {
    return LiesGeld(*this, kKopf, "SummeEinz", 0.0);
}
Geld TTeilhaber::GetSummeEigenanteile() const {
    return LiesGeld(*this, kKopf, "SummeEigen", 0.0);
}
Geld TTeilhaber::GetSummeAuszahlungen() const {
    return LiesGeld(*this, kKopf, "SummeAusz", 0.0);
}
std::int32_t TTeilhaber::GetAnzahlEinzahlungen() const {
    return ReadInteger(kKopf, "AnzahlEinz", 0);
}

std::vector<Geldeintrag> TTeilhaber::Einzahlungseintraege() const {
    return dateiwerte::Geldeintraege(*this, kEinzahlungen);
}
std::vector<Geldeintrag> TTeilhaber::Eigenanteilseintraege() const {
    return dateiwerte::Geldeintraege(*this, kEigenanteile);
}
std::vector<Geldeintrag> TTeilhaber::Auszahlungseintraege() const {
    return dateiwerte::Geldeintraege(*this, kAuszahlungen);
}
std::vector<Geldeintrag> TTeilhaber::Kapitalanteilseintraege() const {
    return dateiwerte::Geldeintraege(*this, kKapital);
}

Geld TTeilhaber::GetAuszahlung() const {
    return LiesGeld(*this, kKopf, "Auszahlung", 0.0);
}

std::string TTeilhaber::GetAusgetretenImMonat() const {
    return ReadString(kKopf, kAusgetreten, "");
}

// --- address -------------------------------------------------------------------------------

std::vector<std::string> TTeilhaber::GetAdresse() const {
    std::vector<std::string> felder;
    ReadSection(kAdresse, felder);
    return felder;
}

std::string TTeilhaber::GetAdressfeld(const std::string& feld) const {
    return ReadString(kAdresse, feld, "");
}

bool TTeilhaber::SetAdressfeld(const std::string& feld, const std::string& wert,
                               const std::string& suffix) {
    try {
        // Text the file cannot hold is refused before the old value is archived: a refused
        // change must not leave an archive entry behind for a change that never happened.
        if (!IstAnsiDarstellbar(feld) || !IstAnsiDarstellbar(wert) || !IstAnsiDarstellbar(suffix))
            return false;
        const std::string alt = GetAdressfeld(feld);
        if (wert != alt && !alt.empty()) WriteString(kAdresse + "_alt" + suffix, feld, alt);
        WriteString(kAdresse, feld, wert);
        return true;
    } catch (...) {
        return false;
    }
}

// --- open contributions --------------------------------------------------------------------

Geld TTeilhaber::GetSummeOffen() const {
    return LiesGeld(*this, kKopf, "SummeOffen", 0.0);
}

void TTeilhaber::SetSummeOffen(Geld summe) {
    SchreibeGeld(*this, kKopf, "SummeOffen", summe);
}

void TTeilhaber::SummeOffenFortschreiben(const std::string& monat, Geld beitrag) {
    const Geld fehlbetrag = GeldMinus(beitrag, GetEinzahlungMonat(monat));
    if (fehlbetrag > 0) SetSummeOffen(GeldPlus(GetSummeOffen(), fehlbetrag));
}

// --- bookings ------------------------------------------------------------------------------

bool TTeilhaber::BucheEinzahlung(const std::string& monat, Geld betrag) {
    try {
        GeldFortschreiben(*this, kKopf, "SummeEinz", betrag);
        ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, 1);
        EintragSchreiben(*this, kEinzahlungen, monat, betrag);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

bool TTeilhaber::BucheRechnung(const std::string& monat, Geld betrag) {
    try {
        EintragSchreiben(*this, kRechnungen, monat, betrag);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

bool TTeilhaber::BucheAuszahlung(const std::string& monat, Geld betrag, Geld sozialanteil) {
    try {
        const Geld eingezahlt = LiesGeld(*this, kKopf, "SummeEinz");
        // A partner who owes contributions gets a smaller social share.
        const Geld anteil = Anteilsbetrag(eingezahlt, GetSummeOffen(), sozialanteil);
        const Geld eigen = Eigenbetrag(betrag, anteil);
        GeldFortschreiben(*this, kKopf, "SummeAusz", betrag);
        GeldFortschreiben(*this, kKopf, "SummeEigen", eigen);
        ZaehlerAendern(*this, kKopf, "AnzahlAusz", FehltInt, 1);
        EintragSchreiben(*this, kEigenanteile, monat, eigen);
        EintragSchreiben(*this, kAuszahlungen, monat, betrag);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

// --- discards ------------------------------------------------------------------------------

bool TTeilhaber::AuszahlungenVerwerfen(const std::string& monat) {
    try {
        GeldAbziehen(*this, kKopf, "SummeAusz", GetAuszahlungMonat(monat));
        GeldAbziehen(*this, kKopf, "SummeEigen", GetEigenanteilMonat(monat));
        MonatLoeschen(*this, kEigenanteile, monat);
        MonatLoeschen(*this, kAuszahlungen, monat);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

bool TTeilhaber::RechnungenVerwerfen(const std::string& monat) {
    try {
        MonatLoeschen(*this, kRechnungen, monat);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

bool TTeilhaber::EinzahlungenVerwerfen(const std::string& monat) {
    try {
        for (const auto& k : MonatsSchluessel(*this, kEinzahlungen, monat, kErsteVerworfene)) {
            GeldAbziehen(*this, kKopf, "SummeEinz", LiesGeld(*this, kEinzahlungen, k, 0.0));
            ZaehlerAendern(*this, kKopf, "AnzahlEinz", FehltInt, -1);
            DeleteKey(kEinzahlungen, k);
        }
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

// --- capital share and exit ----------------------------------------------------------------

Geld TTeilhaber::BerechneKapitalanteil(const std::string& monat, Geld untergrenze) const {
    const Geld vorher = LiesGeld(*this, kKapital, Vormonat(monat), 0.0);
    return KapitalanteilBegrenzen(vorher, GetEinzahlungMonat(monat), GetEigenanteilMonat(monat),
                                  GetAuszahlungMonat(monat), untergrenze);
}

void TTeilhaber::SetKapitalanteil(const std::string& monat, Geld kapitalanteil) {
    SchreibeGeld(*this, kKapital, monat, kapitalanteil);
}

bool TTeilhaber::HatKapitalanteil(const std::string& monat) const {
    return ValueExists(kKapital, monat);
}

std::optional<TTeilhaber::Kapitalanteilseintrag> TTeilhaber::LetzterKapitalanteil(
    const std::string& monat) const {
    std::vector<std::string> monate;
    ReadSection(kKapital, monate);
    std::string bester;
    for (const std::string& m : monate)
        if (IstMonatsschluessel(m) && m <= monat && m > bester) bester = m;
    if (bester.empty()) return std::nullopt;
    return Kapitalanteilseintrag{bester, ReadFloat(kKapital, bester, 0.0)};
}

bool TTeilhaber::Austreten(const std::string& monat) {
    try {
        WriteString(kKopf, kAusgetreten, monat);
        const std::optional<Kapitalanteilseintrag> anteil = LetzterKapitalanteil(monat);
        WriteFloat(kKopf, "Auszahlung", anteil ? anteil->Wert : 0.0);
        UpdateFile();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace gem
