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
#include "foundations/GemKonst.h"

namespace gem {

namespace {

bool IstMonatsschluessel(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Key of the latest capital share up to and including `monat`; empty when there is none.
// Shares of later months can be left over from months that were closed and then
// discarded; they do not count.
std::string LetzterKapitalanteil(const TTeilhaber& t, const std::string& monat) {
    std::vector<std::string> monate;
    t.ReadSection("Kapitalanteil", monate);
    std::string bester;
    for (const std::string& m : monate)
        if (IstMonatsschluessel(m) && m <= monat && m > bester) bester = m;
    return bester;
}

}  // namespace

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
    if (betrag > 0 && !FKasse)
        throw std::runtime_error("Die Kasse ist nicht offen. Der Austritt von „" + name +
                                 "“ braucht einen offenen Monat, um das Guthaben auszuzahlen.");

    try {
        Vorgang v(*this);
        {
            TeilhaberWache t(*this, datei);
            t->Austreten(monat);
            const std::string schluessel = LetzterKapitalanteil(*t, monat);
            if (!schluessel.empty())
                t->WriteFloat("Kopfdaten", "Auszahlung",
                              t->ReadFloat("Kapitalanteil", schluessel, 0.0));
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
    const std::string schluessel = LetzterKapitalanteil(t, GetBuchungsmonat());
    Geld betrag = 0;
    if (!schluessel.empty())
        betrag =
            GeldAusEuro(static_cast<long double>(t.ReadFloat("Kapitalanteil", schluessel, 0.0)));
    t.Verwerfen();
    return betrag;
}

bool TGemeinhort::DateiUmbenennen(const std::string& alt, const std::string& neu) {
    if (!FFs.Umbenennen(alt, neu))
        throw DateiFehler("Die Datei „" + alt + "“ konnte nicht in „" + neu +
                          "“ umbenannt werden.");
    return true;
}

}  // namespace gem
