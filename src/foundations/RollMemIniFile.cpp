#include "foundations/RollMemIniFile.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/Codec.h"
#include "platform/TextFormen.h"

namespace gem {

namespace {

// Blanks and every control character count as surrounding white space, as in the files the
// program has always read. UTF-8 continuation bytes are all >= 0x80, so trimming bytes is
// safe on UTF-8 text.
std::string_view Trimmen(std::string_view text) {
    std::size_t anfang = 0;
    std::size_t ende = text.size();
    while (anfang < ende && static_cast<unsigned char>(text[anfang]) <= ' ') ++anfang;
    while (ende > anfang && static_cast<unsigned char>(text[ende - 1]) <= ' ') --ende;
    return text.substr(anfang, ende - anfang);
}

// Pact files are nearly all ASCII, where both code pages agree and upper-casing is the ASCII
// one; the full conversions are only needed for the other bytes. The hot paths of a long
// replay (reading, looking up and writing back thousands of documents) check this first.
bool NurAscii(std::string_view text) {
    // Eight bytes at a time: whole files of tens of kilobytes pass here at every write-back.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t acht;
        std::memcpy(&acht, text.data() + i, 8);
        if (acht & 0x8080808080808080ULL) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// Hash of the lookup form of a name (AnsiGross), so names equal but for letter case hash
// alike. ASCII names are upper-cased on the fly without building the form.
std::uint32_t NamensHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    auto mischen = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    if (NurAscii(name)) {
        for (const char c : name) {
            const auto b = static_cast<unsigned char>(c);
            mischen(b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - ('a' - 'A')) : b);
        }
    } else {
        for (const char c : AnsiGross(name)) mischen(static_cast<unsigned char>(c));
    }
    return h;
}

// Code page conversions of a whole document, run by run: ASCII bytes are the same in both,
// and a UTF-8 character never contains one, so only the runs of other bytes are converted.
std::string ZuUtf8(std::string_view ansi) {
    if (NurAscii(ansi)) return std::string(ansi);
    std::string aus;
    aus.reserve(ansi.size() + ansi.size() / 8);
    std::size_t i = 0;
    while (i < ansi.size()) {
        std::size_t j = i;
        while (j < ansi.size() && static_cast<unsigned char>(ansi[j]) < 0x80) ++j;
        aus.append(ansi, i, j - i);
        i = j;
        while (j < ansi.size() && static_cast<unsigned char>(ansi[j]) >= 0x80) ++j;
        if (j > i) aus += AnsiZuUtf8(ansi.substr(i, j - i));
        i = j;
    }
    return aus;
}

// Throws KodierungsFehler as Utf8ZuAnsi does, with its message about the whole text.
std::string ZuAnsi(std::string_view utf8) {
    if (NurAscii(utf8)) return std::string(utf8);
    std::string aus;
    aus.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
        aus.append(utf8, i, j - i);
        i = j;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80) ++j;
        if (j > i) {
            try {
                aus += Utf8ZuAnsi(utf8.substr(i, j - i));
            } catch (const KodierungsFehler&) {
                // The message names the position in the whole text.
                Utf8ZuAnsi(utf8);
                throw;
            }
        }
        i = j;
    }
    return aus;
}

// Positions of named things (entries of a section, sections of a document) by their name,
// letter case ignored: open addressing over a flat table, so neither reading a file nor a
// lookup allocates per name. Each name maps to the last position given for it, so
// duplicates in hand-edited files resolve to the last one. The owner passes `nameVon`, which
// gives the name at a position; removing something shifts positions, so the owner rebuilds.
class NamensIndex {
  public:
    static constexpr std::size_t Keine = static_cast<std::size_t>(-1);

    void Leeren() {
        FPlaetze.clear();
        FBelegt = 0;
    }

    template <typename NameVon>
    std::size_t Finden(std::string_view name, const NameVon& nameVon) const {
        if (FPlaetze.empty()) return Keine;
        const std::uint32_t hash = NamensHash(name);
        const std::size_t maske = FPlaetze.size() - 1;
        for (std::size_t i = hash & maske;; i = (i + 1) & maske) {
            const Platz& p = FPlaetze[i];
            if (p.Position == 0) return Keine;
            if (p.Hash == hash && GleichOhneFall(nameVon(p.Position - 1), name))
                return p.Position - 1;
        }
    }

    template <typename NameVon>
    void Setzen(std::string_view name, std::size_t position, const NameVon& nameVon) {
        if ((FBelegt + 1) * 2 > FPlaetze.size()) Wachsen();
        const std::uint32_t hash = NamensHash(name);
        const std::size_t maske = FPlaetze.size() - 1;
        for (std::size_t i = hash & maske;; i = (i + 1) & maske) {
            Platz& p = FPlaetze[i];
            if (p.Position == 0) {
                p = {static_cast<std::uint32_t>(position + 1), hash};
                ++FBelegt;
                return;
            }
            if (p.Hash == hash && GleichOhneFall(nameVon(p.Position - 1), name)) {
                p.Position = static_cast<std::uint32_t>(position + 1);
                return;
            }
        }
    }

  private:
    struct Platz {
        std::uint32_t Position = 0;  // position + 1; 0 marks a free place
        std::uint32_t Hash = 0;
    };

    void Wachsen() {
        std::vector<Platz> alt = std::move(FPlaetze);
        FPlaetze.assign(alt.empty() ? 8 : alt.size() * 2, Platz{});
        const std::size_t maske = FPlaetze.size() - 1;
        for (const Platz& p : alt) {
            if (p.Position == 0) continue;
            std::size_t i = p.Hash & maske;
            while (FPlaetze[i].Position != 0) i = (i + 1) & maske;
            FPlaetze[i] = p;
        }
    }

    std::vector<Platz> FPlaetze;
    std::size_t FBelegt = 0;
};

struct Eintrag {
    std::string Name;
    // The value; for a line without "=" the whole line, written back as it was read.
    std::string Wert;
    bool OhneGleich = false;
};

struct Sektion {
    std::string Name;
    std::vector<Eintrag> Eintraege;
    // Lines without "=" are never found, so they are not in it. Built at the first lookup:
    // most documents are read for a few sections and written back whole.
    mutable NamensIndex Index;
    mutable bool IndexFertig = false;
    // The section's written form, kept until the section changes: a booking changes a few
    // sections of a document that is written back whole after each booking.
    mutable std::string Text;
    mutable bool TextFertig = false;
    mutable bool TextAscii = true;

    std::string_view NameVon(std::size_t i) const { return Eintraege[i].Name; }

    std::size_t Position(std::string_view name) const {
        if (!IndexFertig) IndexAufbauen();
        return Index.Finden(name, [this](std::size_t i) { return NameVon(i); });
    }

    const Eintrag* Finden(std::string_view name) const {
        const std::size_t i = Position(name);
        return i == NamensIndex::Keine ? nullptr : &Eintraege[i];
    }

    void Anhaengen(Eintrag eintrag) {
        TextFertig = false;
        Eintraege.push_back(std::move(eintrag));
        const Eintrag& e = Eintraege.back();
        if (IndexFertig && !e.OhneGleich)
            Index.Setzen(e.Name, Eintraege.size() - 1,
                         [this](std::size_t i) { return NameVon(i); });
    }

    void IndexNeu() {
        Index.Leeren();
        IndexFertig = false;
    }

    void IndexAufbauen() const {
        Index.Leeren();
        for (std::size_t i = 0; i < Eintraege.size(); ++i)
            if (!Eintraege[i].OhneGleich)
                Index.Setzen(Eintraege[i].Name, i, [this](std::size_t j) { return NameVon(j); });
        IndexFertig = true;
    }
};

}  // namespace

struct TRollMemIniFile::Dokument {
    std::vector<Sektion> Sektionen;
    NamensIndex Index;
    // The bytes this object last read from or wrote to its file; empty when unknown. A
    // write-back of the very same bytes is left out once the file is seen to still hold
    // them, which spares the replace of every file an operation only read.
    std::optional<std::string> AufDisk;
    // The file's fingerprint taken before the file was seen to hold AufDisk; while the file
    // shows it, it still holds them. Empty when not known.
    std::optional<std::string> AufDiskStand;
    // Counts the changes of the document; GleichBei is the count at which its written form
    // was last seen to be AufDisk. While the two agree, a write-back needs no written form:
    // the fingerprint alone tells whether the file still holds it.
    std::uint64_t Aenderungen = 0;
    std::optional<std::uint64_t> GleichBei;
    // The snapshot: the written lines one after the other, and where each ends. Bookings
    // take one before every change, so it is kept to two allocations.
    std::string Sicherung;
    std::vector<std::size_t> SicherungEnden;

    std::string_view NameVon(std::size_t i) const { return Sektionen[i].Name; }

    std::size_t Position(std::string_view name) const {
        return Index.Finden(name, [this](std::size_t i) { return NameVon(i); });
    }

    Sektion* Finden(std::string_view name) {
        const std::size_t i = Position(name);
        return i == NamensIndex::Keine ? nullptr : &Sektionen[i];
    }
    const Sektion* Finden(std::string_view name) const {
        return const_cast<Dokument*>(this)->Finden(name);
    }

    Sektion& Anlegen(std::string name) {
        Sektionen.emplace_back();
        Sektionen.back().Name = std::move(name);
        Index.Setzen(Sektionen.back().Name, Sektionen.size() - 1,
                     [this](std::size_t i) { return NameVon(i); });
        return Sektionen.back();
    }

    Sektion& Holen(const std::string& name) {
        Sektion* s = Finden(name);
        return s ? *s : Anlegen(name);
    }

    void IndexNeu() {
        Index.Leeren();
        for (std::size_t i = 0; i < Sektionen.size(); ++i)
            Index.Setzen(Sektionen[i].Name, i, [this](std::size_t j) { return NameVon(j); });
    }

    void Leeren() {
        Sektionen.clear();
        Index.Leeren();
    }

    // One line as reading a file takes it. `offen` says whether a section header was seen;
    // lines before the first one are dropped.
    void ZeileLesen(std::string_view roh, bool& offen) {
        const std::string_view zeile = Trimmen(roh);
        if (zeile.empty() || zeile.front() == ';') return;
        if (zeile.size() >= 2 && zeile.front() == '[' && zeile.back() == ']') {
            // A repeated header opens a second section of the same name; lookups then find
            // the later one.
            Anlegen(std::string(Trimmen(zeile.substr(1, zeile.size() - 2))));
            offen = true;
            return;
        }
        if (!offen) return;
        Eintrag eintrag;
        const std::size_t gleich = zeile.find('=');
        if (gleich == std::string_view::npos) {
            eintrag.Wert = std::string(zeile);
            eintrag.OhneGleich = true;
        } else {
            eintrag.Name = std::string(Trimmen(zeile.substr(0, gleich)));
            eintrag.Wert = std::string(Trimmen(zeile.substr(gleich + 1)));
        }
        Sektionen.back().Anhaengen(std::move(eintrag));
    }

    // Splits at CR LF, a lone LF or a lone CR, so files from any editor read the same.
    void TextLesen(std::string_view text) {
        Leeren();
        bool offen = false;
        std::size_t anfang = 0;
        while (anfang < text.size()) {
            std::size_t ende = anfang;
            while (ende < text.size() && text[ende] != '\r' && text[ende] != '\n') ++ende;
            ZeileLesen(text.substr(anfang, ende - anfang), offen);
            if (ende < text.size() && text[ende] == '\r' && ende + 1 < text.size() &&
                text[ende + 1] == '\n')
                ++ende;
            anfang = ende + 1;
        }
    }

    // The written form, each line ended by CR LF, appended to `text`; `ascii` says whether
    // it is all ASCII.
    void TextSchreiben(std::string& text, bool& ascii) const {
        ascii = true;
        for (const Sektion& s : Sektionen) {
            if (!s.TextFertig) {
                std::string& t = s.Text;
                t.clear();
                t += '[';
                t += s.Name;
                t += "]\r\n";
                for (const Eintrag& e : s.Eintraege) {
                    if (!e.OhneGleich) {
                        t += e.Name;
                        t += '=';
                    }
                    t += e.Wert;
                    t += "\r\n";
                }
                t += "\r\n";
                s.TextAscii = NurAscii(t);
                s.TextFertig = true;
            }
            text += s.Text;
            ascii = ascii && s.TextAscii;
        }
    }

    template <typename Ausgabe>
    void Schreiben(Ausgabe&& zeile) const {
        for (const Sektion& s : Sektionen) {
            zeile("[" + s.Name + "]");
            for (const Eintrag& e : s.Eintraege)
                zeile(e.OhneGleich ? e.Wert : e.Name + "=" + e.Wert);
            zeile(std::string());
        }
    }
};

TRollMemIniFile::TRollMemIniFile(Dateisystem& fs, std::string dateiname)
    : FDok(std::make_unique<Dokument>()), FFs(fs), FDateiname(std::move(dateiname)) {
    // Taken before reading: a change after it shows as a different fingerprint.
    std::optional<std::string> stand = FFs.Stand(FDateiname);
    auto inhalt = FFs.Lesen(FDateiname);
    if (!inhalt) return;
    if (NurAscii(*inhalt))
        FDok->TextLesen(*inhalt);
    else
        FDok->TextLesen(ZuUtf8(*inhalt));
    FDok->AufDisk = std::move(inhalt);
    FDok->AufDiskStand = std::move(stand);
}

TRollMemIniFile::~TRollMemIniFile() {
    if (FFreigegeben) return;
    try {
        UpdateFile();
    } catch (...) {
        // A destructor has nobody to report to; callers that care use Freigeben().
    }
}

const std::string& TRollMemIniFile::FileName() const {
    return FDateiname;
}

Dateisystem& TRollMemIniFile::Fs() const {
    return FFs;
}

std::string TRollMemIniFile::ReadString(const std::string& section, const std::string& name,
                                        const std::string& standard) const {
    const Sektion* s = FDok->Finden(section);
    const Eintrag* e = s ? s->Finden(name) : nullptr;
    return e ? e->Wert : standard;
}

void TRollMemIniFile::WriteString(const std::string& section, const std::string& name,
                                  const std::string& wert) {
    // Refused before anything changes, so the document never holds text that its file
    // cannot.
    for (const std::string* text : {&section, &name, &wert}) {
        if (NurAscii(*text) || IstAnsiDarstellbar(*text)) continue;
        std::string grund;
        try {
            Utf8ZuAnsi(*text);
        } catch (const KodierungsFehler& f) {
            grund = f.what();
        }
        throw KodierungsFehler("Der Eintrag \"" + name + "\" kann nicht in die Datei \"" +
                               FDateiname + "\" geschrieben werden: " + grund);
    }
    ++FDok->Aenderungen;
    Sektion& s = FDok->Holen(section);
    const std::size_t i = s.Position(name);
    if (i != NamensIndex::Keine) {
        s.Eintraege[i].Wert = wert;
        s.TextFertig = false;
    } else {
        s.Anhaengen(Eintrag{name, wert, false});
    }
}

std::int32_t TRollMemIniFile::ReadInteger(const std::string& section, const std::string& name,
                                          std::int32_t standard) const {
    const std::string text = ReadString(section, name, std::string());
    if (text.empty()) return standard;
    const auto wert = LiesInteger(text, true);
    return wert ? static_cast<std::int32_t>(*wert) : standard;
}

void TRollMemIniFile::WriteInteger(const std::string& section, const std::string& name,
                                   std::int32_t wert) {
    WriteString(section, name, IntegerText(wert));
}

double TRollMemIniFile::ReadFloat(const std::string& section, const std::string& name,
                                  double standard) const {
    const std::string text = ReadString(section, name, std::string());
    if (text.empty()) return standard;
    const auto wert = LiesZahl(text);
    return wert ? *wert : standard;
}

void TRollMemIniFile::WriteFloat(const std::string& section, const std::string& name, double wert) {
    WriteString(section, name, ZahlText(wert));
}

void TRollMemIniFile::WriteDateTime(const std::string& section, const std::string& name,
                                    const DatumZeit& wert) {
    WriteString(section, name, DatumZeitText(wert));
}

void TRollMemIniFile::ReadSection(const std::string& section,
                                  std::vector<std::string>& liste) const {
    liste.clear();
    if (const Sektion* s = FDok->Finden(section))
        for (const Eintrag& e : s->Eintraege) liste.push_back(e.Name);
}

void TRollMemIniFile::SchluesselDurchlaufen(
    const std::string& section, const std::function<void(std::string_view)>& besuch) const {
    if (const Sektion* s = FDok->Finden(section))
        for (const Eintrag& e : s->Eintraege) besuch(e.Name);
}

std::vector<std::string> TRollMemIniFile::Sections() const {
    std::vector<std::string> namen;
    namen.reserve(FDok->Sektionen.size());
    for (const Sektion& s : FDok->Sektionen) namen.push_back(s.Name);
    return namen;
}

bool TRollMemIniFile::SectionExists(const std::string& section) const {
    const Sektion* s = FDok->Finden(section);
    return s && !s->Eintraege.empty();
}

bool TRollMemIniFile::ValueExists(const std::string& section, const std::string& name) const {
    const Sektion* s = FDok->Finden(section);
    return s && s->Finden(name);
}

void TRollMemIniFile::EraseSection(const std::string& section) {
    const std::size_t i = FDok->Position(section);
    if (i == NamensIndex::Keine) return;
    ++FDok->Aenderungen;
    FDok->Sektionen.erase(FDok->Sektionen.begin() + static_cast<std::ptrdiff_t>(i));
    FDok->IndexNeu();
}

void TRollMemIniFile::DeleteKey(const std::string& section, const std::string& name) {
    Sektion* s = FDok->Finden(section);
    if (!s) return;
    const std::size_t i = s->Position(name);
    if (i == NamensIndex::Keine) return;
    ++FDok->Aenderungen;
    s->Eintraege.erase(s->Eintraege.begin() + static_cast<std::ptrdiff_t>(i));
    s->TextFertig = false;
    s->IndexNeu();
}

bool TRollMemIniFile::HaeltDatei() const {
    return FDok->AufDisk && FDok->AufDiskStand && FDok->GleichBei == FDok->Aenderungen &&
           FFs.Stand(FDateiname) == FDok->AufDiskStand;
}

void TRollMemIniFile::StandUebernehmen() {
    FDok->AufDiskStand = FFs.Stand(FDateiname);
}

void TRollMemIniFile::UpdateFile() {
    if (HaeltDatei()) return;
    std::string bytes;
    // Most write-backs come out about as long as the file was.
    bytes.reserve(FDok->AufDisk ? FDok->AufDisk->size() + 256 : 1024);
    bool ascii = true;
    FDok->TextSchreiben(bytes, ascii);
    if (!ascii) {
        try {
            bytes = ZuAnsi(bytes);
        } catch (const KodierungsFehler& f) {
            // Only SetStrings can bring such text in; nothing is written.
            throw DateiFehler("Die Datei \"" + FDateiname +
                              "\" kann nicht geschrieben werden: " + f.what());
        }
    }
    if (FDok->AufDisk && *FDok->AufDisk == bytes) {
        // Confirmed on disk, since another object or a hand edit may have changed the file
        // meanwhile: by its unchanged fingerprint, else by reading it back, which for a file
        // the system has cached still costs far less than replacing it.
        std::optional<std::string> stand = FFs.Stand(FDateiname);
        if (stand && stand == FDok->AufDiskStand) {
            FDok->GleichBei = FDok->Aenderungen;
            return;
        }
        std::optional<std::string> jetzt;
        try {
            jetzt = FFs.Lesen(FDateiname);
        } catch (const DateiFehler&) {
            // Unreadable now: the write below decides.
        }
        if (jetzt && *jetzt == bytes) {
            FDok->AufDiskStand = std::move(stand);
            FDok->GleichBei = FDok->Aenderungen;
            return;
        }
    }
    FDok->AufDisk.reset();
    FDok->AufDiskStand.reset();
    FDok->GleichBei.reset();
    FFs.Ersetzen(FDateiname, bytes);
    FDok->AufDisk = std::move(bytes);
    // The fingerprint is taken right after the write: every writer of the folder holds its
    // lock, so no other program can have replaced the file meanwhile, and inside a
    // transaction the fingerprint names this very write.
    FDok->AufDiskStand = FFs.Stand(FDateiname);
    FDok->GleichBei = FDok->Aenderungen;
}

void TRollMemIniFile::GetStrings(std::vector<std::string>& liste) const {
    FDok->Schreiben([&liste](std::string zeile) { liste.push_back(std::move(zeile)); });
}

void TRollMemIniFile::SetStrings(const std::vector<std::string>& liste) {
    ++FDok->Aenderungen;
    FDok->Leeren();
    bool offen = false;
    for (const std::string& zeile : liste) FDok->ZeileLesen(zeile, offen);
}

void TRollMemIniFile::Snapshot() {
    std::string& text = FDok->Sicherung;
    std::vector<std::size_t>& enden = FDok->SicherungEnden;
    text.clear();
    enden.clear();
    for (const Sektion& s : FDok->Sektionen) {
        text += '[';
        text += s.Name;
        text += ']';
        enden.push_back(text.size());
        for (const Eintrag& e : s.Eintraege) {
            if (!e.OhneGleich) {
                text += e.Name;
                text += '=';
            }
            text += e.Wert;
            enden.push_back(text.size());
        }
        enden.push_back(text.size());
    }
}

void TRollMemIniFile::Rollback() {
    // As SetStrings with the lines GetStrings gave at the snapshot.
    std::string text = std::move(FDok->Sicherung);
    std::vector<std::size_t> enden = std::move(FDok->SicherungEnden);
    ++FDok->Aenderungen;
    FDok->Leeren();
    bool offen = false;
    std::size_t anfang = 0;
    for (const std::size_t ende : enden) {
        FDok->ZeileLesen(std::string_view(text).substr(anfang, ende - anfang), offen);
        anfang = ende;
    }
    FDok->Sicherung = std::move(text);
    FDok->SicherungEnden = std::move(enden);
}

void TRollMemIniFile::Freigeben() {
    // Marked first: after a failed write the destructor must not try again behind the
    // caller's back; the caller has the error.
    FFreigegeben = true;
    FDok->Sicherung.clear();
    FDok->SicherungEnden.clear();
    UpdateFile();
}

void TRollMemIniFile::Verwerfen() {
    FFreigegeben = true;
    FDok->Sicherung.clear();
    FDok->SicherungEnden.clear();
}

}  // namespace gem
