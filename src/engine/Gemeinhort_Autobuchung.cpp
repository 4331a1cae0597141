// The auto-booking replay: a script of records, one per line, booked as if a user made the
// bookings one after the other, and the simulation store that moves the simulated pact into
// a folder of its own.
//
// A line either takes full effect or ends the replay before it changes anything of its own:
// every field a record needs is converted before the engine operation is called. The
// bookings that a line calls guard their files themselves.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/GemeinhortDaten.h"
#include "files/Kasse.h"
#include "foundations/Buchungslog.h"
#include "foundations/GemAlgorithmen.h"
#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Selection bits of the caller.
constexpr unsigned AuswahlPakt = 1;
constexpr unsigned AuswahlEinzahlung = 2;
constexpr unsigned AuswahlRechnung = 4;
constexpr unsigned AuswahlMonatsabschluss = 16;

bool IstTrenner(unsigned char c) {
    return c >= 1 && c <= 32;
}

// Byte of the raw line, 0 behind its end. A NUL inside the line ends it as well: the field
// rules know only the codes 1 to 32 as separators, and garbage after a NUL is not a record.
struct Leser {
    std::string_view Text;
    std::size_t Pos = 0;
    unsigned char Zeichen() const {
        return Pos < Text.size() ? static_cast<unsigned char>(Text[Pos]) : 0;
    }
    unsigned char Naechstes() const {
        return Pos + 1 < Text.size() ? static_cast<unsigned char>(Text[Pos + 1]) : 0;
    }
};

// The line as the user should see it in a message: control characters as blanks, and
// shortened, since a garbage line may be very long.
std::string ZeileFuerMeldung(std::string_view roh) {
    constexpr std::size_t Hoechstens = 120;
    std::string kurz(roh.substr(0, Hoechstens));
    for (char& c : kurz)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    std::string text = AnsiZuUtf8(kurz);
    if (roh.size() > Hoechstens) text += " …";
    return text;
}

class ZeilenFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void FelderPruefen(const std::vector<std::string>& felder, std::size_t anzahl) {
    if (felder.size() < anzahl)
        throw ZeilenFehler("Der Satz „" + felder[0] + "“ braucht " +
                           IntegerText(static_cast<long long>(anzahl)) + " Felder, die Zeile hat " +
                           IntegerText(static_cast<long long>(felder.size())) + ".");
}

// A date in the date form, optionally followed by a blank and a time «14:05» or «14:05:09».
std::optional<DatumZeit> SkriptDatum(const std::string& text) {
    const std::size_t blank = text.find(' ');
    std::optional<DatumZeit> datum = LiesDatum(std::string_view(text).substr(0, blank));
    if (!datum || blank == std::string::npos) return datum;
    std::string_view zeit = std::string_view(text).substr(blank + 1);
    int teile[3] = {0, 0, 0};
    int anzahl = 0;
    std::size_t i = 0;
    while (anzahl < 3) {
        std::size_t start = i;
        int wert = 0;
        while (i < zeit.size() && zeit[i] >= '0' && zeit[i] <= '9' && i - start < 2)
            wert = wert * 10 + (zeit[i++] - '0');
        if (i == start) return std::nullopt;
        teile[anzahl++] = wert;
        if (i == zeit.size()) break;
        if (zeit[i++] != ':') return std::nullopt;
    }
    if (anzahl < 2 || i != zeit.size()) return std::nullopt;
    datum->Stunde = teile[0];
    datum->Minute = teile[1];
    datum->Sekunde = teile[2];
    if (!datum->IstGueltig()) return std::nullopt;
    return datum;
}

DatumZeit DatumFeld(const std::string& text) {
    std::optional<DatumZeit> datum = SkriptDatum(text);
    if (!datum)
        throw ZeilenFehler("„" + text + "“ ist kein gültiges Datum (erwartet wird TT.MM.JJJJ).");
    return *datum;
}

// A contract value of a pact or amendment record; the engine judges its range.
std::optional<Geld> Geldtext(const std::string& text) {
    std::optional<double> zahl = LiesZahl(text);
    if (!zahl || !std::isfinite(*zahl) || std::fabs(*zahl) > 9.0e14) return std::nullopt;
    return GeldAusEuro(*zahl);
}

// The amount of a deposit or invoice record: a money text that a booking may carry, so
// neither negative nor beyond the largest amount.
std::optional<Geld> Buchungsbetrag(const std::string& text) {
    std::optional<Geld> geld = Geldtext(text);
    if (!geld || !BetragFehler(*geld, "").empty()) return std::nullopt;
    return geld;
}

Geld GeldFeld(const std::string& text) {
    std::optional<Geld> geld = Geldtext(text);
    if (!geld) throw ZeilenFehler("„" + text + "“ ist kein gültiger Betrag.");
    return *geld;
}

double ZahlFeld(const std::string& text) {
    std::optional<double> zahl = LiesZahl(text);
    if (!zahl || !std::isfinite(*zahl))
        throw ZeilenFehler("„" + text + "“ ist keine gültige Zahl.");
    return *zahl;
}

// Why the amount of a deposit or invoice record is not booked.
std::string BetragGrund(const std::string& text) {
    std::optional<Geld> geld = Geldtext(text);
    if (!geld) return "„" + text + "“ ist kein Geldbetrag.";
    return BetragFehler(*geld, "Der Betrag „" + text + "“");
}

// A month key of six digits with a month from 01 to 12. Checked before the close starts,
// because a key that the close cannot step on from would stop it halfway, with the month
// already closed and the next one not open.
const std::string& MonatFeld(const std::string& text) {
    bool gut = text.size() == 6;
    for (char c : text) gut = gut && c >= '0' && c <= '9';
    if (gut) {
        const int monat = (text[4] - '0') * 10 + (text[5] - '0');
        gut = monat >= 1 && monat <= 12;
    }
    if (!gut) throw ZeilenFehler("„" + text + "“ ist kein gültiger Monat (erwartet wird JJJJMM).");
    return text;
}

// The simulation folder: the script path without its extension; a path without one gets
// "_sim", so the folder never is the script itself.
std::string SimulationsOrdner(const std::string& skript) {
    std::filesystem::path pfad(skript);
    if (pfad.has_extension()) return pfad.replace_extension().string();
    return skript + "_sim";
}

// A path as one argument of a batch line: quoted when it holds blanks, as the command
// interpreter wants it; every other path stays as the line layout gives it.
std::string BatchArgument(const std::string& pfad) {
    if (pfad.find_first_of(" \t") == std::string::npos) return pfad;
    return "\"" + pfad + "\"";
}

// Replay mode and the progress display for exactly the time of one replay, also when it
// ends with an error.
class Replaylauf {
  public:
    Replaylauf(bool& automatik, std::string& skriptPfad, Fortschritt* fortschritt,
               const std::string& pfad)
        : FAutomatik(automatik), FSkriptPfad(skriptPfad), FFortschritt(fortschritt) {
        FAutomatik = true;
        FSkriptPfad = pfad;
    }
    ~Replaylauf() {
        FAutomatik = false;
        FSkriptPfad.clear();
        if (FFortschritt) {
            try {
                FFortschritt->Verbergen();
            } catch (...) {
                // Hiding a display must not hide the replay's own error.
            }
        }
    }
    Replaylauf(const Replaylauf&) = delete;
    Replaylauf& operator=(const Replaylauf&) = delete;

  private:
    bool& FAutomatik;
    std::string& FSkriptPfad;
    Fortschritt* FFortschritt;
};

}  // namespace

AutobuchungsFehler::AutobuchungsFehler(const std::string& skript, int zeile,
                                       const std::string& zeilentext, const std::string& ursache)
    : std::runtime_error("Die Autobuchung „" + skript + "“ wurde in Zeile " + IntegerText(zeile) +
                         " abgebrochen («" + zeilentext + "»): " + ursache),
      FZeile(zeile),
      FZeilentext(zeilentext),
      FUrsache(ursache) {}

std::vector<std::string> SkriptzeileTrennen(std::string_view zeile) {
    std::vector<std::string> felder;
    Leser l{zeile};
    while (IstTrenner(l.Zeichen())) ++l.Pos;
    while (l.Zeichen() != 0) {
        std::string feld;
        if (l.Zeichen() == '"') {
            ++l.Pos;
            while (l.Zeichen() != 0) {
                if (l.Zeichen() == '"') {
                    if (l.Naechstes() != '"') break;
                    ++l.Pos;
                }
                feld += static_cast<char>(l.Zeichen());
                ++l.Pos;
            }
            // A NUL inside quotes would cut the field short and the record would act on what
            // is left of it («Monatsab,"200606\0x"» closed 200606).
            if (l.Pos < zeile.size() && zeile[l.Pos] == '\0')
                throw std::invalid_argument(
                    "Ein Feld in Anführungszeichen enthält ein NUL-Zeichen; die Zeile wird nicht "
                    "ausgeführt.");
            if (l.Zeichen() == '"') ++l.Pos;
        } else {
            while (l.Zeichen() != 0 && l.Zeichen() != ',' && !IstTrenner(l.Zeichen()))
                feld += static_cast<char>(l.Zeichen()), ++l.Pos;
        }
        felder.push_back(AnsiZuUtf8(feld));
        while (IstTrenner(l.Zeichen())) ++l.Pos;
        if (l.Zeichen() == ',') {
            if (l.Naechstes() == 0) felder.emplace_back();
            ++l.Pos;
            while (IstTrenner(l.Zeichen())) ++l.Pos;
        }
    }
    return felder;
}

void TGemeinhort::ZeileZerlegen(std::vector<std::string>& felder) {
    for (std::string& feld : felder)
        for (char& c : feld)
            if (c == '.') c = ',';
}

void TGemeinhort::Autobuchung(const std::string& pfad, unsigned auswahl) {
    Replaylauf lauf(FAutomatik, FSkriptPfad, FFortschritt, pfad);
    DatumZeit datum = FUhr.Heute();
    std::uint8_t kaeufer = 0;

    std::optional<std::string> inhalt = FFs.Lesen(pfad);
    if (!inhalt) throw DateiFehler("Das Autobuchungsskript „" + pfad + "“ existiert nicht.");

    // Lines end with CR LF, a bare LF is taken too; a last line without line end counts.
    std::vector<std::string_view> zeilen;
    {
        std::string_view rest(*inhalt);
        while (!rest.empty()) {
            std::size_t lf = rest.find('\n');
            std::string_view zeile = rest.substr(0, lf);
            if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
            zeilen.push_back(zeile);
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
    }
    const int gesamt = static_cast<int>(zeilen.size());

    // The bookings of a month and its close are one commit: each changed file is written
    // once a month, and a crash leaves the pact at the end of the last month committed.
    // Partner documents stay parsed from month to month.
    TeilhaberVorrat vorrat(*this);
    auto monatsVorgang = std::make_unique<Vorgang>(*this);
    auto monatFestschreiben = [&] {
        std::unique_ptr<Vorgang> fertig = std::move(monatsVorgang);
        fertig->Festschreiben();
        monatsVorgang = std::make_unique<Vorgang>(*this);
    };

    for (int nr = 1; nr <= gesamt; ++nr) {
        if (FFortschritt && FFortschritt->AnhaltenGewuenscht()) break;
        const std::string_view roh = zeilen[nr - 1];
        try {
            std::vector<std::string> felder = SkriptzeileTrennen(roh);
            if (felder.empty()) continue;
            const std::string& satz = felder[0];
            std::string meldung;

            if (satz == "Kaeufer") {
                FelderPruefen(felder, 2);
                std::optional<long long> code = LiesInteger(felder[1]);
                if (!code) throw ZeilenFehler("„" + felder[1] + "“ ist keine gültige ganze Zahl.");
                kaeufer = static_cast<std::uint8_t>(*code);
                continue;
            }
            if (satz == "NeuPakt" && (auswahl & AuswahlPakt)) {
                FelderPruefen(felder, 10);
                datum = DatumFeld(felder[2]);
                ZeileZerlegen(felder);
                PaktAnlegen(felder[1], meldung, datum, GeldFeld(felder[3]), GeldFeld(felder[4]),
                            GeldFeld(felder[5]), ZahlFeld(felder[6]), ZahlFeld(felder[7]),
                            GeldFeld(felder[8]), GeldFeld(felder[9]));
                continue;
            }
            if (!PaktExistiert()) continue;

            if (satz == "Vertrag" && (auswahl & AuswahlPakt)) {
                FelderPruefen(felder, 9);
                datum = DatumFeld(felder[2]);
                ZeileZerlegen(felder);
                VertragErgaenzen(felder[1], datum, GeldFeld(felder[3]), GeldFeld(felder[4]),
                                 GeldFeld(felder[5]), GeldFeld(felder[6]), GeldFeld(felder[7]),
                                 GeldFeld(felder[8]));
            } else if (satz == "Datum") {
                FelderPruefen(felder, 2);
                datum = DatumFeld(felder[1]);
            } else if (satz == "Einzahlg" && (auswahl & AuswahlEinzahlung)) {
                FelderPruefen(felder, 3);
                std::string grund;
                std::optional<Geld> betrag = Buchungsbetrag(felder[2]);
                if (Zeichenzahl(felder[1]) <= 3)
                    grund = "Der Teilhabername „" + felder[1] + "“ hat weniger als vier Zeichen.";
                else if (!betrag)
                    grund = BetragGrund(felder[2]);
                else
                    Einzahlung(felder[1], GetBuchungsmonat(), *betrag, datum, grund);
                if (!grund.empty()) Uebersprungen(nr, roh, grund);
            } else if (satz == "Rechnung" && (auswahl & AuswahlRechnung)) {
                FelderPruefen(felder, 3);
                std::string grund;
                std::optional<Geld> betrag = Buchungsbetrag(felder[2]);
                if (!betrag)
                    grund = BetragGrund(felder[2]);
                else if (!TeilhaberExistiert(felder[1]))
                    grund = "Der Teilhaber „" + felder[1] + "“ existiert nicht.";
                else
                    Rechnung(felder[1], GetBuchungsmonat(),
                             Kaeuferbetrag(kaeufer, *betrag, GetExtSozialanteil()), datum, grund);
                if (!grund.empty()) Uebersprungen(nr, roh, grund);
            } else if (satz == "Monatsab" && (auswahl & AuswahlMonatsabschluss)) {
                FelderPruefen(felder, 2);
                const std::string& monat = MonatFeld(felder[1]);
                (void)Monatsabschluss(monat, true, datum);  // forced: never refused
                monatFestschreiben();
                if (FFortschritt) FFortschritt->ZeigInfo(monat, nr, gesamt);
            } else if (satz == "StoreSim") {
                // The batch moves the files themselves: they must be on disk, and the moves
                // are no part of a transaction.
                std::unique_ptr<Vorgang> fertig = std::move(monatsVorgang);
                fertig->Festschreiben();
                TeilhaberVorrat::Leeren(*this);
                SimulationSichern();
                monatsVorgang = std::make_unique<Vorgang>(*this);
            }
        } catch (const NachCommitFehler&) {
            throw;  // committed: the replay stops, and the repair completes the files
        } catch (const std::exception& e) {
            // Every line before the error is executed: they are the last commit. The line
            // itself has taken back what it had begun.
            std::string ursache = e.what();
            try {
                if (monatsVorgang) monatsVorgang->Festschreiben();
            } catch (const std::exception& f) {
                ursache += " Auch die Buchungen davor konnten nicht gespeichert werden: ";
                ursache += f.what();
            }
            throw AutobuchungsFehler(pfad, nr, ZeileFuerMeldung(roh), ursache);
        }
    }
    if (monatsVorgang) monatsVorgang->Festschreiben();
}

void TGemeinhort::Uebersprungen(int zeile, std::string_view roh, const std::string& grund) {
    if (FFortschritt) FFortschritt->ZeileUebersprungen(zeile, ZeileFuerMeldung(roh), grund);
}

void TGemeinhort::SimulationSichern() {
    // Only a running replay knows which script to keep with the simulated pact.
    if (FSkriptPfad.empty()) return;
    const std::string ordner = BatchArgument(SimulationsOrdner(FSkriptPfad));
    // The simulation batch has the file name of the backup batch.
    TextdateiSchreiben(FFs, SicherungsBatch,
                       {"md " + ordner, "move *.buc " + ordner, "move *.gem " + ordner,
                        "copy " + BatchArgument(FSkriptPfad) + " " + ordner,
                        "copy Kurvenbild.exe " + ordner, "cd " + ordner, "Kurvenbild.exe"});
    FStarter.BatchAusfuehren(SicherungsBatch);

    // Once the pact has been moved away, what the engine still holds in memory belongs to
    // the stored simulation. A pact that a later line of the script creates must start from
    // an empty master file instead of inheriting the stored pact's monthly history, and no
    // write may reach the moved files.
    if (!PaktExistiert()) {
        FLog.reset();
        if (FKasse) FKasse->Verwerfen();
        FKasse.reset();
        FDaten->Verwerfen();
        FDaten = std::make_unique<TGemeinhortDaten>(FFs, HauptDatei);
    }
}

}  // namespace gem
