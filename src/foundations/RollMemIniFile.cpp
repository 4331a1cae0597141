#include "foundations/RollMemIniFile.h"

#include <optional>
#include <string_view>
#include <unordered_map>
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
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The lookup form of a name: AnsiGross, without its character-wise decoding for ASCII.
std::string Gross(std::string_view name) {
    if (!NurAscii(name)) return AnsiGross(name);
    std::string aus(name);
    for (char& c : aus)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return aus;
}

struct Eintrag {
    std::string Name;
    // The value; for a line without "=" the whole line, written back as it was read.
    std::string Wert;
    bool OhneGleich = false;
};

// Names are looked up through hash indexes on their upper-case form; each index maps to the
// last position with that name, so duplicates in hand-edited files resolve to the last one.
// Removing something shifts positions, so the affected index is rebuilt.
struct Sektion {
    std::string Name;
    std::vector<Eintrag> Eintraege;
    std::unordered_map<std::string, std::size_t> Index;

    const Eintrag* Finden(const std::string& name) const {
        const auto it = Index.find(Gross(name));
        return it == Index.end() ? nullptr : &Eintraege[it->second];
    }

    void Anhaengen(Eintrag eintrag) {
        if (!eintrag.OhneGleich) Index[Gross(eintrag.Name)] = Eintraege.size();
        Eintraege.push_back(std::move(eintrag));
    }

    void IndexNeu() {
        Index.clear();
        for (std::size_t i = 0; i < Eintraege.size(); ++i)
            if (!Eintraege[i].OhneGleich) Index[Gross(Eintraege[i].Name)] = i;
    }
};

}  // namespace

struct TRollMemIniFile::Dokument {
    std::vector<Sektion> Sektionen;
    std::unordered_map<std::string, std::size_t> Index;
    // The bytes this object last read from or wrote to its file; empty when unknown. A
    // write-back of the very same bytes is left out once the file is seen to still hold
    // them, which spares the replace of every file an operation only read.
    std::optional<std::string> AufDisk;

    Sektion* Finden(const std::string& name) {
        const auto it = Index.find(Gross(name));
        return it == Index.end() ? nullptr : &Sektionen[it->second];
    }
    const Sektion* Finden(const std::string& name) const {
        return const_cast<Dokument*>(this)->Finden(name);
    }

    Sektion& Anlegen(std::string name) {
        Index[Gross(name)] = Sektionen.size();
        Sektionen.push_back(Sektion{std::move(name), {}, {}});
        return Sektionen.back();
    }

    Sektion& Holen(const std::string& name) {
        Sektion* s = Finden(name);
        return s ? *s : Anlegen(name);
    }

    void IndexNeu() {
        Index.clear();
        for (std::size_t i = 0; i < Sektionen.size(); ++i) Index[Gross(Sektionen[i].Name)] = i;
    }

    void Leeren() {
        Sektionen.clear();
        Index.clear();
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
            std::size_t ende = text.find_first_of("\r\n", anfang);
            if (ende == std::string_view::npos) ende = text.size();
            ZeileLesen(text.substr(anfang, ende - anfang), offen);
            if (ende < text.size() && text[ende] == '\r' && ende + 1 < text.size() &&
                text[ende + 1] == '\n')
                ++ende;
            anfang = ende + 1;
        }
    }

    // The written form, each line ended by CR LF, appended to `text`.
    void TextSchreiben(std::string& text) const {
        for (const Sektion& s : Sektionen) {
            text += '[';
            text += s.Name;
            text += "]\r\n";
            for (const Eintrag& e : s.Eintraege) {
                if (!e.OhneGleich) {
                    text += e.Name;
                    text += '=';
                }
                text += e.Wert;
                text += "\r\n";
            }
            text += "\r\n";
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
    auto inhalt = FFs.Lesen(FDateiname);
    if (!inhalt) return;
    if (NurAscii(*inhalt))
        FDok->TextLesen(*inhalt);
    else
        FDok->TextLesen(AnsiZuUtf8(*inhalt));
    FDok->AufDisk = std::move(inhalt);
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
    Sektion& s = FDok->Holen(section);
    const auto it = s.Index.find(Gross(name));
    if (it != s.Index.end())
        s.Eintraege[it->second].Wert = wert;
    else
        s.Anhaengen(Eintrag{name, wert, false});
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
    const auto it = FDok->Index.find(Gross(section));
    if (it == FDok->Index.end()) return;
    FDok->Sektionen.erase(FDok->Sektionen.begin() + static_cast<std::ptrdiff_t>(it->second));
    FDok->IndexNeu();
}

void TRollMemIniFile::DeleteKey(const std::string& section, const std::string& name) {
    Sektion* s = FDok->Finden(section);
    if (!s) return;
    const auto it = s->Index.find(Gross(name));
    if (it == s->Index.end()) return;
    s->Eintraege.erase(s->Eintraege.begin() + static_cast<std::ptrdiff_t>(it->second));
    s->IndexNeu();
}

void TRollMemIniFile::UpdateFile() {
    std::string bytes;
    FDok->TextSchreiben(bytes);
    if (!NurAscii(bytes)) {
        try {
            bytes = Utf8ZuAnsi(bytes);
        } catch (const KodierungsFehler& f) {
            // Only SetStrings can bring such text in; nothing is written.
            throw DateiFehler("Die Datei \"" + FDateiname +
                              "\" kann nicht geschrieben werden: " + f.what());
        }
    }
    if (FDok->AufDisk && *FDok->AufDisk == bytes) {
        // Confirmed on disk, since another object or a hand edit may have changed the file
        // meanwhile: reading a file the system has cached costs far less than replacing it.
        std::optional<std::string> jetzt;
        try {
            jetzt = FFs.Lesen(FDateiname);
        } catch (const DateiFehler&) {
            // Unreadable now: the write below decides.
        }
        if (jetzt && *jetzt == bytes) return;
    }
    FDok->AufDisk.reset();
    FFs.Ersetzen(FDateiname, bytes);
    FDok->AufDisk = std::move(bytes);
}

void TRollMemIniFile::GetStrings(std::vector<std::string>& liste) const {
    FDok->Schreiben([&liste](std::string zeile) { liste.push_back(std::move(zeile)); });
}

void TRollMemIniFile::SetStrings(const std::vector<std::string>& liste) {
    FDok->Leeren();
    bool offen = false;
    for (const std::string& zeile : liste) FDok->ZeileLesen(zeile, offen);
}

void TRollMemIniFile::Snapshot() {
    FSnapshot.clear();
    GetStrings(FSnapshot);
}

void TRollMemIniFile::Rollback() {
    SetStrings(FSnapshot);
}

void TRollMemIniFile::Freigeben() {
    // Marked first: after a failed write the destructor must not try again behind the
    // caller's back; the caller has the error.
    FFreigegeben = true;
    FSnapshot.clear();
    UpdateFile();
}

void TRollMemIniFile::Verwerfen() {
    FFreigegeben = true;
    FSnapshot.clear();
}

}  // namespace gem
