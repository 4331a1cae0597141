/*
 * Keeps a contract in layers of one INI file: the start data, the current data, one section per
 * amendment month and one snapshot per saved month. The getters look in the current data, then in
 * the start data, then take a built-in default. MonatSichern copies the current values into a
 * snapshot; MonatZuruecksetzen copies them back and drops it. Methods that complete a whole step
 * write the file themselves, while the setters for the booking month, the internal share and the
 * month's figures change memory only, so their caller must call UpdateFile.
 */
#include "files/GemeinhortDaten.h"

#include <algorithm>

#include "files/Dateiwerte_internal.h"
#include "foundations/GemAlgorithmen.h"
#include "foundations/GemKonst.h"
#include "platform/Codec.h"

namespace gem {

namespace {

using dateiwerte::LiesGeld;
using dateiwerte::SchreibeGeld;

const std::string kStart = "Startdaten";
const std::string kAktuell = "aktuelle Daten";
// One word in four roles: with a month appended it names an amendment's section and that section's
// index key in the start data; alone it is the key of the date inside the section, and in the
// current data the key whose value names the latest section.
const std::string kErgaenzung = "Ergänzungsvertrag";
const std::string kAnwaltPraefix = "Anwalt_";

// The contract values that history sections copy, in the order they are written.
const char* const kVertragsschluessel[] = {
    "Beitrag",         "HonorarEingangsbuchung", "HonorarRechnungsbuchung",
    "IntSozialanteil", "ExtSozialanteil",        "Daempfung",
    "Grundsicherung",  "LimitVirtSumme"};

std::string Monatsabschnitt(const std::string& monat) {
    return "Monat" + monat;
}

}  // namespace

TGemeinhortDaten::TGemeinhortDaten(Dateisystem& fs, const std::string& dateiname)
    : TRollMemIniFile(fs, dateiname) {}

bool TGemeinhortDaten::IstAngelegt() const {
    return SectionExists(kStart);
}

bool TGemeinhortDaten::HatErgaenzungsvertrag() const {
    return IstAngelegt() && ValueExists(kAktuell, kErgaenzung);
}

void TGemeinhortDaten::NeuAnlegen(const std::string& programm, const std::string& monat,
                                  const DatumZeit& datum, Geld beitrag, Geld honorarEingang,
                                  Geld honorarRechnung, Geld intSozialanteil, Geld daempfung,
                                  Geld grundsicherung, Geld limitVirtSumme) {
    // The share arrives scaled by 10000 like money: 5000 becomes 0.5 here, the form from which the
    // external share is computed.
    const double intern = EuroAusGeld(intSozialanteil);
    const double extern_ = SozialanteilExtern(PaktFormel, intern);
    WriteString(kStart, "Buchungsprogramm", programm);
    WriteDateTime(kStart, "Gemeinhort begonnen am", datum.NurDatum());
    // Both sections receive the same values. Later changes of contract values go to the current
    // data, and those in the start data remain as the fallback.
    for (const std::string& s : {kStart, kAktuell}) {
        WriteString(s, "Buchungsmonat", monat);
        SchreibeGeld(*this, s, "Beitrag", beitrag);
        SchreibeGeld(*this, s, "HonorarEingangsbuchung", honorarEingang);
        SchreibeGeld(*this, s, "HonorarRechnungsbuchung", honorarRechnung);
        WriteFloat(s, "IntSozialanteil", intern);
        WriteFloat(s, "ExtSozialanteil", extern_);
        SchreibeGeld(*this, s, "Daempfung", daempfung);
        SchreibeGeld(*this, s, "Grundsicherung", grundsicherung);
        SchreibeGeld(*this, s, "LimitVirtSumme", limitVirtSumme);
    }
    UpdateFile();
}

bool TGemeinhortDaten::VertragErgaenzen(const DatumZeit& datum, Geld beitrag, Geld honorarEingang,
                                        Geld honorarRechnung, Geld daempfung, Geld grundsicherung,
                                        Geld limitVirtSumme) {
    const std::string monat = DatumZuVertragsmonat(datum);
    // The name comes from the contract month, not the day: a second amendment falling in the same
    // month replaces the six amounts of the first. The two social shares are no part of an
    // amendment.
    const std::string abschnitt = kErgaenzung + monat;
    WriteFloat(abschnitt, kErgaenzung, datum.Tagnummer());
    for (const std::string& s : {abschnitt, kAktuell}) {
        SchreibeGeld(*this, s, "Beitrag", beitrag);
        SchreibeGeld(*this, s, "HonorarEingangsbuchung", honorarEingang);
        SchreibeGeld(*this, s, "HonorarRechnungsbuchung", honorarRechnung);
        SchreibeGeld(*this, s, "Daempfung", daempfung);
        SchreibeGeld(*this, s, "Grundsicherung", grundsicherung);
        SchreibeGeld(*this, s, "LimitVirtSumme", limitVirtSumme);
    }
    // The start data keep an index key per amendment month, while the key in the current data
    // names just the latest one. HatErgaenzungsvertrag and SetAnwalt go by that second key.
    WriteString(kStart, kErgaenzung + monat, abschnitt);
    WriteString(kAktuell, kErgaenzung, abschnitt);
    UpdateFile();
    return true;
}

std::vector<std::string> TGemeinhortDaten::AnwaltFelder() const {
    std::vector<std::string> schluessel;
    ReadSection(kStart, schluessel);
    std::vector<std::string> felder;
    for (const auto& k : schluessel) {
        // Key names compare without letter case everywhere, so a hand-edited "ANWALT_Name"
        // is the same field; a duplicated key lists its field once.
        if (k.size() <= kAnwaltPraefix.size() ||
            !GleichOhneFall(k.substr(0, kAnwaltPraefix.size()), kAnwaltPraefix))
            continue;
        std::string feld = k.substr(kAnwaltPraefix.size());
        bool schonDa = std::any_of(felder.begin(), felder.end(),
                                   [&](const std::string& f) { return GleichOhneFall(f, feld); });
        if (!schonDa) felder.push_back(std::move(feld));
    }
    return felder;
}

std::string TGemeinhortDaten::GetAnwalt(const std::string& feld) const {
    return ReadString(kAktuell, kAnwaltPraefix + feld, "");
}

void TGemeinhortDaten::SetAnwalt(const std::string& feld, const std::string& wert) {
    // Once there is an amendment, a changed trustee field is stored with it and the start data
    // keep the earlier value.
    std::string ziel = ReadString(kAktuell, kErgaenzung, "");
    if (ziel.empty()) ziel = kStart;
    WriteString(ziel, kAnwaltPraefix + feld, wert);
    WriteString(kAktuell, kAnwaltPraefix + feld, wert);
    UpdateFile();
}

std::string TGemeinhortDaten::GetBuchungsmonat() const {
    return ReadString(kAktuell, "Buchungsmonat", "");
}

void TGemeinhortDaten::SetBuchungsmonat(const std::string& monat) {
    WriteString(kAktuell, "Buchungsmonat", monat);
}

std::string TGemeinhortDaten::GetStartmonat() const {
    return ReadString(kStart, "Buchungsmonat", "");
}

void TGemeinhortDaten::SetIntSozialanteil(double anteil) {
    WriteFloat(kAktuell, "IntSozialanteil", anteil);
    WriteFloat(kAktuell, "ExtSozialanteil", SozialanteilExtern(PaktFormel, anteil));
}

namespace {

// The missing marker decides, not zero: a stored 0,00 in the current data is a value and stops the
// search. Unreadable text reads as missing, so the start data answer for it.
Geld GeldMitRueckfall(const TRollMemIniFile& d, const std::string& k, Geld standard) {
    Geld g = LiesGeld(d, kAktuell, k);
    if (g == FehltGeld) g = LiesGeld(d, kStart, k);
    return g == FehltGeld ? standard : g;
}

// As GeldMitRueckfall, but on the number itself, because passing a share through Geld would round
// it to four decimals.
double AnteilMitRueckfall(const TRollMemIniFile& d, const std::string& k, double standard) {
    double a = d.ReadFloat(kAktuell, k, FehltWert);
    if (a == FehltWert) a = d.ReadFloat(kStart, k, FehltWert);
    return a == FehltWert ? standard : a;
}

}  // namespace

std::vector<std::string> TGemeinhortDaten::BuchungswertePruefen() const {
    std::vector<std::string> befunde;
    const std::string monat = GetBuchungsmonat();
    // The length test comes first and guards the substr(4) below, which throws on text shorter
    // than four characters. The last two digits are compared as text, which works because both
    // sides have two digits: "200612" passes, "200600" and "200613" do not.
    bool monatGut = monat.size() == 6 && std::all_of(monat.begin(), monat.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    monatGut = monatGut && monat.substr(4) >= "01" && monat.substr(4) <= "12";
    if (!monatGut)
        befunde.push_back(dateiwerte::Beschaedigt(*this, kAktuell, "Buchungsmonat",
                                                  "ist kein Monat („" + monat + "“)"));
    // Absent values are no finding, since the getters have a fallback. Text that is no number is
    // reported, although the getters would fall back for it too.
    for (const char* k : kVertragsschluessel)
        dateiwerte::Merken(befunde, dateiwerte::GeldwertFehler(*this, kAktuell, k, false));
    return befunde;
}

Geld TGemeinhortDaten::GetBeitrag() const {
    return GeldMitRueckfall(*this, "Beitrag", 180 * GeldProEuro);
}
Geld TGemeinhortDaten::GetHonorarEingangsbuchung() const {
    // Geld counts in 1/10000 Euro, so 5000 is 0,50.
    return GeldMitRueckfall(*this, "HonorarEingangsbuchung", 5000);
}
Geld TGemeinhortDaten::GetHonorarRechnungsbuchung() const {
    return GeldMitRueckfall(*this, "HonorarRechnungsbuchung", 2 * GeldProEuro);
}
// Both shares default to the external share of 0.207, which is 0.5 — the internal share
// too, although 0.207 would be its own value; files without shares are read that way.
double TGemeinhortDaten::GetIntSozialanteil() const {
    return AnteilMitRueckfall(*this, "IntSozialanteil", SozialanteilExtern(PaktFormel, 0.207));
}
double TGemeinhortDaten::GetExtSozialanteil() const {
    return AnteilMitRueckfall(*this, "ExtSozialanteil", SozialanteilExtern(PaktFormel, 0.207));
}
double TGemeinhortDaten::GetDaempfung() const {
    // The factor is stored through SchreibeGeld, which divides by 10000: 6500 goes into the file
    // as 0,65 and is read here as a plain fraction.
    return AnteilMitRueckfall(*this, "Daempfung", 0.65);
}
Geld TGemeinhortDaten::GetGrundsicherung() const {
    return GeldMitRueckfall(*this, "Grundsicherung", 3000 * GeldProEuro);
}
Geld TGemeinhortDaten::GetLimitVirtSumme() const {
    return GeldMitRueckfall(*this, "LimitVirtSumme", -300 * GeldProEuro);
}

// --- monthly history ---------------------------------------------------------------------

bool TGemeinhortDaten::MonatSichern(const std::string& monat) {
    const std::string ziel = Monatsabschnitt(monat);
    for (const char* k : kVertragsschluessel) {
        // The number is copied as read, without the way through Geld, so that a share with more
        // than four decimals reaches the history unrounded.
        const double wert = ReadFloat(kAktuell, k, FehltWert);
        if (wert != FehltWert) {
            WriteFloat(ziel, k, wert);
            continue;
        }
        // Missing or damaged: the close computed with the fallback, so the history records
        // that value rather than the missing-value marker.
        const std::string s = k;
        // Exactly one of these conditions holds for a key. A key added to kVertragsschluessel
        // needs a line here too, or a missing value would leave no entry in the history.
        if (s == "Beitrag") SchreibeGeld(*this, ziel, k, GetBeitrag());
        if (s == "HonorarEingangsbuchung")
            SchreibeGeld(*this, ziel, k, GetHonorarEingangsbuchung());
        if (s == "HonorarRechnungsbuchung")
            SchreibeGeld(*this, ziel, k, GetHonorarRechnungsbuchung());
        if (s == "IntSozialanteil") WriteFloat(ziel, k, GetIntSozialanteil());
        if (s == "ExtSozialanteil") WriteFloat(ziel, k, GetExtSozialanteil());
        if (s == "Daempfung") WriteFloat(ziel, k, GetDaempfung());
        if (s == "Grundsicherung") SchreibeGeld(*this, ziel, k, GetGrundsicherung());
        if (s == "LimitVirtSumme") SchreibeGeld(*this, ziel, k, GetLimitVirtSumme());
    }
    UpdateFile();
    return true;
}

void TGemeinhortDaten::SetMonatEingangsbuchungen(const std::string& monat, std::int32_t anzahl) {
    WriteInteger(Monatsabschnitt(monat), "Eingangsbuchungen", anzahl);
}
void TGemeinhortDaten::SetMonatSumme(const std::string& monat, Geld summe) {
    SchreibeGeld(*this, Monatsabschnitt(monat), "Summe", summe);
}
void TGemeinhortDaten::SetMonatEinzahlungen(const std::string& monat, Geld summe) {
    SchreibeGeld(*this, Monatsabschnitt(monat), "Einzahlungen", summe);
}
void TGemeinhortDaten::SetMonatAuszahlungen(const std::string& monat, Geld summe) {
    SchreibeGeld(*this, Monatsabschnitt(monat), "Auszahlungen", summe);
}
void TGemeinhortDaten::SetMonatEigenanteile(const std::string& monat, Geld summe) {
    SchreibeGeld(*this, Monatsabschnitt(monat), "Eigenanteile", summe);
}

std::int32_t TGemeinhortDaten::GetMonatEingangsbuchungen(const std::string& monat) const {
    return ReadInteger(Monatsabschnitt(monat), "Eingangsbuchungen", FehltInt);
}
Geld TGemeinhortDaten::GetMonatSumme(const std::string& monat) const {
    return LiesGeld(*this, Monatsabschnitt(monat), "Summe");
}
bool TGemeinhortDaten::HatMonat(const std::string& monat) const {
    return SectionExists(Monatsabschnitt(monat));
}
Geldeintrag TGemeinhortDaten::MonatSummeEintrag(const std::string& monat) const {
    return dateiwerte::LiesGeldeintrag(*this, Monatsabschnitt(monat), "Summe");
}
std::vector<std::string> TGemeinhortDaten::GesicherteMonate() const {
    std::vector<std::string> monate;
    // Eleven characters are "Monat" and the six of a month key, as in "Monat200606". This must
    // match Monatsabschnitt; the six characters are not checked for digits.
    for (const std::string& abschnitt : Sections())
        if (abschnitt.size() == 11 && abschnitt.compare(0, 5, "Monat") == 0)
            monate.push_back(abschnitt.substr(5));
    return monate;
}
Geld TGemeinhortDaten::GetMonatBeitrag(const std::string& monat) const {
    return LiesGeld(*this, Monatsabschnitt(monat), "Beitrag");
}

bool TGemeinhortDaten::MonatZuruecksetzen(const std::string& monat) {
    const std::string abschnitt = Monatsabschnitt(monat);
    // The start month has no history of the month before it: its contract is the
    // start data.
    const std::string quelle = monat == GetStartmonat() ? kStart : abschnitt;
    for (const char* k : kVertragsschluessel) {
        // Only seven values go back: the current external share keeps its value.
        if (std::string(k) == "ExtSozialanteil") continue;
        // The booking month is not among these keys; it is set through SetBuchungsmonat instead.
        WriteFloat(kAktuell, k, ReadFloat(quelle, k, FehltWert));
    }
    // Erased only after the loop, because outside the start month this section is the source. The
    // month's figures, such as the closing balance, go with it.
    EraseSection(abschnitt);
    UpdateFile();
    return true;
}

}  // namespace gem
