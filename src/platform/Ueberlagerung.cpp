/*
 * Reads look in FDateien first and go to the file system below only for names without an entry
 * there. Writes store whole contents in that map, and an entry without a value marks a file as
 * deleted, hiding the one below. Appending pulls the old content up on first use, so later writes
 * work on a copy. A commit runs in two steps: TempAnlegen adds an entry under a temporary name,
 * and Einsetzen moves its bytes to the target.
 */
#include "platform/Ueberlagerung.h"

#include <algorithm>
#include <utility>

#include "platform/Codec.h"

namespace gem {

namespace {

// Folder part of a name relative to the working directory ("" for a bare name).
std::string Ordner(const std::string& name) {
    const auto p = name.find_last_of('/');
    return p == std::string::npos ? std::string() : name.substr(0, p);
}

// The counterpart of Ordner: "a/b/c.txt" splits into the folder "a/b" and the leaf "c.txt". A name
// without a slash is all leaf.
std::string Blatt(const std::string& name) {
    const auto p = name.find_last_of('/');
    return p == std::string::npos ? name : name.substr(p + 1);
}

// Appends to the overlay's copy of the file; the copy starts from what lies below.
class UeberlagerungsAnhang : public AnhangDatei {
  public:
    // Bytes go straight into the string inside the map, so the append file may be used only while
    // that entry exists and holds a value. Deleting or renaming the name ends the string.
    explicit UeberlagerungsAnhang(std::string& inhalt) : FInhalt(inhalt) {}
    void Schreiben(std::string_view bytes) override { FInhalt.append(bytes); }

  private:
    std::string& FInhalt;
};

}  // namespace

bool Ueberlagerung::Existiert(const std::string& name) const {
    if (FOrdner.count(name)) return true;
    const auto it = FDateien.find(name);
    // An entry without a value answers "no" here, even if the file still exists below.
    if (it != FDateien.end()) return it->second.has_value();
    return FUnten.Existiert(name);
}

bool Ueberlagerung::IstVerzeichnis(const std::string& name) const {
    if (FOrdner.count(name)) return true;
    // Any entry settles the question, a deletion mark too: the name is then no folder, whatever
    // lies below.
    if (FDateien.count(name)) return false;
    return FUnten.IstVerzeichnis(name);
}

std::optional<std::string> Ueberlagerung::Lesen(const std::string& name) const {
    const auto it = FDateien.find(name);
    // For a deleted file this returns std::nullopt without asking below, the same answer as for a
    // missing file.
    if (it != FDateien.end()) return it->second;
    return FUnten.Lesen(name);
}

std::optional<std::string> Ueberlagerung::Stand(const std::string& name) const {
    if (FDateien.count(name)) return std::nullopt;
    return FUnten.Stand(name);
}

void Ueberlagerung::Ersetzen(const std::string& name, std::string_view bytes) {
    FDateien[name] = std::string(bytes);
}

std::unique_ptr<AnhangDatei> Ueberlagerung::Anhaengen(const std::string& name) {
    auto it = FDateien.find(name);
    // The first append copies the content from below; later ones find the entry and continue on
    // it.
    if (it == FDateien.end()) it = FDateien.emplace(name, FUnten.Lesen(name)).first;
    // Neither a missing nor a deleted file has a value, so appending starts both as empty files.
    if (!it->second) it->second = std::string();
    // std::map keeps the address of its values, so the append file may hold on to it.
    return std::make_unique<UeberlagerungsAnhang>(*it->second);
}

bool Ueberlagerung::Umbenennen(const std::string& alt, const std::string& neu) {
    // An existing target is never overwritten, which also refuses renaming a file to its own name.
    if (!Existiert(alt) || Existiert(neu) || IstVerzeichnis(alt)) return false;
    // The content must be fetched before the old name is marked deleted, since Lesen would then
    // find nothing.
    auto inhalt = Lesen(alt);
    FDateien[neu] = std::move(inhalt);
    FDateien[alt] = std::nullopt;
    return true;
}

bool Ueberlagerung::Loeschen(const std::string& name) {
    if (!Existiert(name) || IstVerzeichnis(name)) return false;
    // Erasing the entry instead would let the file below show through again.
    FDateien[name] = std::nullopt;
    return true;
}

bool Ueberlagerung::VerzeichnisAnlegen(const std::string& name) {
    if (!IstVerzeichnis(name)) FOrdner.insert(name);
    return true;
}

void Ueberlagerung::Kopieren(const std::string& von, const std::string& nach) {
    auto inhalt = Lesen(von);
    // A file deleted in the overlay counts as missing here too.
    if (!inhalt)
        throw DateiFehler("Die Datei \"" + von +
                          "\" kann nicht kopiert werden, weil sie nicht existiert.");
    FDateien[nach] = std::move(inhalt);
}

std::vector<std::string> Ueberlagerung::Auflisten(const std::string& verzeichnis,
                                                  const std::string& muster) const {
    // A set, so that a file present both below and in the map is listed once.
    std::set<std::string> namen;
    for (std::string& n : FUnten.Auflisten(verzeichnis, muster)) namen.insert(std::move(n));
    for (const auto& [name, inhalt] : FDateien) {
        // Map keys carry their folder while the listing holds leaves: "a/b.txt" counts for the
        // folder "a" only and enters as "b.txt".
        if (Ordner(name) != verzeichnis) continue;
        const std::string blatt = Blatt(name);
        // No pattern check is needed for a deleted file, because erasing a leaf that is not in the
        // set does nothing.
        if (!inhalt)
            namen.erase(blatt);
        else if (PasstZuMuster(blatt, muster))
            namen.insert(blatt);
    }
    // The same order as the real listing: letter case ignored, the exact name breaks ties.
    std::vector<std::pair<std::string, std::string>> schluessel;
    for (const std::string& n : namen) schluessel.emplace_back(AnsiGross(n), n);
    std::sort(schluessel.begin(), schluessel.end());
    std::vector<std::string> aus;
    aus.reserve(schluessel.size());
    for (auto& [gross, name] : schluessel) aus.push_back(std::move(name));
    return aus;
}

std::vector<std::string> Ueberlagerung::Unterordner(const std::string& verzeichnis) const {
    return FUnten.Unterordner(verzeichnis);
}

std::string Ueberlagerung::TempAnlegen(const std::string& ziel, std::string_view bytes, bool) {
    // The temporary file sits beside its target: for "a/b.txt" with three entries in the map the
    // name is "a/.b.txt.0.3.tmp".
    const std::string temp = (Ordner(ziel).empty() ? "" : Ordner(ziel) + "/") + "." +
                             Blatt(ziel) + ".0." + std::to_string(FDateien.size()) + ".tmp";
    FDateien[temp] = std::string(bytes);
    return temp;
}

void Ueberlagerung::DirektSchreiben(const std::string& name, std::string_view bytes) {
    FDateien[name] = std::string(bytes);
}

std::optional<std::uint64_t> Ueberlagerung::Groesse(const std::string& name) const {
    // Measured on the content as the overlay sees it, so changes made in memory count.
    const auto inhalt = Lesen(name);
    if (!inhalt) return std::nullopt;
    return inhalt->size();
}

void Ueberlagerung::Einsetzen(const std::string& temp, const std::string& ziel) {
    auto it = FDateien.find(temp);
    // The temporary file must be an entry of the map with a value; a file of that name below is
    // not accepted.
    if (it == FDateien.end() || !it->second)
        throw DateiFehler("Die Datei \"" + ziel + "\" konnte nicht ersetzt werden.");
    FDateien[ziel] = std::move(it->second);
    // TempAnlegen put this name into the map alone, so the entry is dropped and not kept as a
    // deletion mark.
    FDateien.erase(temp);
}

void Ueberlagerung::Fortschreiben(const std::string& name, std::uint64_t laenge,
                                  std::string_view bytes) {
    std::string inhalt = Lesen(name).value_or(std::string());
    // Everything after the first laenge bytes is replaced: 10 bytes with laenge 6 and 4 new bytes
    // give the first 6 plus the 4 new ones.
    if (inhalt.size() > laenge) inhalt.resize(laenge);
    inhalt.append(bytes);
    FDateien[name] = std::move(inhalt);
}

std::vector<std::string> Ueberlagerung::Geaendert() const {
    std::vector<std::string> aus;
    // The map is sorted, so the names come out in ascending order. A temporary file that is not
    // yet put in place is among them.
    for (const auto& [name, inhalt] : FDateien)
        if (inhalt) aus.push_back(name);
    return aus;
}

}  // namespace gem
