// A partner's exit: the exit month and the amount due go into the partner file, the amount
// leaves the cash box as a payout of the open month, and the file is renamed "X_..." so no
// walk over the active partners finds it again.
//
// The amount due is the latest capital share the file holds. Capital shares are stored only
// at a close, so the open month normally has none; taking that month's alone would pay a
// leaving partner nothing.
#include <optional>
#include <stdexcept>

#include "engine/Gemeinhort.h"
#include "engine/Gemeinhort_internal.h"
#include "files/Kasse.h"
#include "files/Teilhaber.h"
#include "foundations/Cent.h"
#include "foundations/GemKonst.h"
#include "platform/TextFormen.h"

namespace gem {

void TGemeinhort::Austritt(const std::string& name) {
    if (!IstSichererName(name)) return;
    const std::string datei = TeilhaberDateiSuchen(FFs, name);
    if (!FFs.Existiert(datei)) return;
    const std::string neu = "X" + datei.substr(1);
    // Checked before anything is written: a failing rename would leave a partner with exit
    // data who is still active.
    if (FFs.Existiert(neu))
        throw DateiFehler("Der Austritt von „" + name + "“ ist nicht möglich: die Datei „" + neu +
                          "“ besteht bereits (ein früherer Austritt unter demselben Namen). "
                          "Es wurde nichts verändert.");

    const std::string monat = GetBuchungsmonat();
    const Geld betrag = Austrittsguthaben(name).value_or(0);
    const Geld guthaben = GetGuthaben(name);
    if ((betrag > 0 || guthaben > 0) && !FKasse)
        throw std::runtime_error("Die Kasse ist nicht offen. Der Austritt von „" + name +
                                 "“ braucht einen offenen Monat, um das Guthaben auszuzahlen.");

    AutomatischSichern("vor dem Austritt von " + TeilhaberAusDatei(datei));
    try {
        Vorgang v(*this);
        {
            TeilhaberWache t(*this, datei);
            if (!t->Austreten(monat))
                throw DateiFehler("Der Austritt konnte nicht in „" + datei + "“ vermerkt werden.");
            // The credit was never the cash box's: it goes back beside the capital share,
            // in the same transfer.
            if (t->GuthabenAuszahlen(monat) > 0) {
                const std::string n = TeilhaberAusDatei(datei);
                if (!FKasse->PostenBuchen(monat, TKasse::Postenart::Guthaben, n,
                                          DatumText(FUhr.Heute()), -guthaben))
                    throw DateiFehler("Die Rückzahlung des Guthabens konnte nicht in „" +
                                      FKasse->FileName() + "“ gebucht werden.");
                Protokoll("GuthabenZurueck," + n + "," + BetragText(guthaben));
            }
            t.Freigeben();
        }
        if (betrag > 0 &&
            !FKasse->BucheAuszahlung(monat, TeilhaberAusDatei(datei), betrag, 0, FUhr.Heute()))
            throw DateiFehler("Die Austrittsauszahlung konnte nicht in „" + FKasse->FileName() +
                              "“ gebucht werden.");
        DateiUmbenennen(datei, neu);
        v.Festschreiben();
    } catch (const NachCommitFehler&) {
        throw;
    } catch (const std::exception& e) {
        throw std::runtime_error("Der Austritt von „" + name + "“ ist fehlgeschlagen: " + e.what() +
                                 " Es wurde nichts verändert.");
    }
}

std::optional<Geld> TGemeinhort::Austrittsguthaben(const std::string& name) {
    if (!IstSichererName(name)) return std::nullopt;
    const std::string datei = TeilhaberDateiSuchen(FFs, name);
    if (!FFs.Existiert(datei)) return std::nullopt;
    TTeilhaber t(FFs, datei);
    const std::optional<TTeilhaber::Kapitalanteilseintrag> letzter =
        t.LetzterKapitalanteil(GetBuchungsmonat());
    t.Verwerfen();
    if (!letzter) return 0;
    const double anteil = letzter->Wert;
    if (!IstGueltigerWert(anteil))
        throw BeschaedigtFehler("Die Datei „" + datei + "“ ist beschädigt: der Wert „" +
                                letzter->Monat +
                                "“ im Abschnitt „Kapitalanteil“ ist kein möglicher Betrag. Der "
                                "Austritt von „" +
                                name + "“ wurde nicht gebucht.");
    // The transfers list tells the bank to pay the amount due in whole cents; the cash box
    // pays exactly that, so books and bank agree.
    return CentAusGeld(GeldAusEuro(static_cast<long double>(anteil))) * 100;
}

void TGemeinhort::DateiUmbenennen(const std::string& alt, const std::string& neu) {
    if (!FFs.Umbenennen(alt, neu))
        throw DateiFehler("Die Datei „" + alt + "“ konnte nicht in „" + neu +
                          "“ umbenannt werden.");
}

}  // namespace gem
