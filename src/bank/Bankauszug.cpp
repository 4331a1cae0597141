/*
 * Turns a path into a parsed statement. The file is read whole into memory under a size limit, its
 * first bytes decide between the camt and the MT940 reader, and the chosen reader gets the
 * complete contents along with the path for its messages. The helpers in `bank` turn single fields
 * into amounts, dates and return codes. They report a bad field as a Befund without file or line,
 * while failures of the file itself leave here as a finished AuszugFehler. Nothing is kept between
 * calls.
 */
#include "bank/Bankauszug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bank/Bankauszug_internal.h"
#include "platform/Codec.h"
#include "platform/DatumZeit.h"

namespace gem {

namespace bank {

AuszugFehler Fehler(const std::string& datei, long zeile, const std::string& grund) {
    std::string text = "Der Kontoauszug „" + datei + "“ kann nicht eingelesen werden";
    if (zeile > 0) text += " (Zeile " + std::to_string(zeile) + ")";
    return AuszugFehler(text + ": " + grund);
}

// The result is a view into the caller's text, so it must not outlive that text. Input of nothing
// but blanks gives an empty view.
std::string_view Getrimmt(std::string_view text) {
    const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && leer(text.front())) text.remove_prefix(1);
    while (!text.empty() && leer(text.back())) text.remove_suffix(1);
    return text;
}

std::string FuerMeldung(std::string_view feld) {
    constexpr std::size_t Hoechstens = 60;
    std::string text;
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < feld.size(); ++i) {
        const auto c = static_cast<unsigned char>(feld[i]);
        // Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) is not counted. The
        // cut therefore falls before the first byte of the 61st character and never inside one.
        if ((c & 0xC0) != 0x80 && ++zeichen > Hoechstens) {
            text += "…";
            break;
        }
        // Control characters, line breaks included, become blanks so that a field cannot break up
        // the message.
        text += c < 0x20 ? ' ' : static_cast<char>(c);
    }
    // A cut or a damaged file may leave half a character at the end; the message must stay
    // valid UTF-8 for the windows.
    return IstGueltigesUtf8(text) ? text : std::string("(unlesbarer Text)");
}

// Works on digits only, so a sign or a thousands separator is refused and the result is never
// negative; the direction of a payment has to come from elsewhere. With ',' as separator "1234,5"
// splits into 1234 and "5", which gives 1234 euros and 50 cents.
Geld BetragLesen(std::string_view roh, char trenner, Geld hoechstens) {
    const std::string_view text = Getrimmt(roh);
    const auto ungueltig = [&](const std::string& warum) {
        return Befund("„" + FuerMeldung(text) + "“ ist kein gültiger Betrag" + warum + ".");
    };
    if (text.empty()) throw Befund("Der Betrag fehlt.");
    // Without a separator `komma` is npos: the whole text is then the euro part and the decimals
    // stay empty.
    const std::size_t komma = text.find(trenner);
    std::string_view ganz = text.substr(0, komma);
    const std::string_view bruch =
        komma == std::string_view::npos ? std::string_view{} : text.substr(komma + 1);
    const auto nurZiffern = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    // One side may be empty, so "12," and ",50" pass, but a lone separator has no digit at all and
    // is refused.
    if (!nurZiffern(ganz) || !nurZiffern(bruch) || ganz.size() + bruch.size() == 0)
        throw ungueltig("");
    while (ganz.size() > 1 && ganz.front() == '0') ganz.remove_prefix(1);
    // Starts at the third decimal: "1,500" passes, "1,505" does not.
    for (std::size_t i = 2; i < bruch.size(); ++i)
        if (bruch[i] != '0') throw ungueltig(" (mehr als zwei Nachkommastellen)");
    // Fourteen digits before the separator are far beyond any sane value and still fit the
    // count below.
    if (ganz.size() > 14) throw ungueltig(" (zu groß)");
    Geld euro = 0;
    for (char c : ganz) euro = euro * 10 + (c - '0');
    Geld cent = 0;
    // A missing decimal counts as zero, so "5" becomes 50 cents and not 5.
    for (std::size_t i = 0; i < 2; ++i) cent = cent * 10 + (i < bruch.size() ? bruch[i] - '0' : 0);
    const Geld betrag = euro * GeldProEuro + cent * (GeldProEuro / 100);
    if (betrag > hoechstens) throw ungueltig(" (zu groß)");
    return betrag;
}

std::string DatumText(int jahr, int monat, int tag, std::string_view text) {
    // The numbers are checked before they are formatted; `text` serves only the message.
    if (!DatumZeit::Datum(jahr, monat, tag).IstGueltig())
        throw Befund("„" + FuerMeldung(text) + "“ ist kein gültiges Datum.");
    std::array<char, 16> puffer{};
    std::snprintf(puffer.data(), puffer.size(), "%04d-%02d-%02d", jahr, monat, tag);
    return puffer.data();
}

// Compares whole words with letter case, and the first code in the text wins: "Retoure AC04 MD06"
// gives "AC04", while "XAC04" gives nothing.
std::string RueckgabegrundImText(std::string_view text) {
    // The reason codes of SEPA returns that German banks pass on to the creditor; codes that
    // are also ordinary words ("TECH") are left out, they would be found in any purpose.
    static constexpr std::string_view Codes[] = {
        "AC01", "AC04", "AC06", "AC13", "AG01", "AG02", "AM01", "AM02", "AM04", "AM05", "AM09",
        "BE01", "BE05", "BE06", "BE07", "CNOR", "DNOR", "FF01", "FF05", "MD01", "MD02", "MD06",
        "MD07", "MS02", "MS03", "RC01", "RR01", "RR02", "RR03", "RR04", "SL01"};
    const auto wortzeichen = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !wortzeichen(text[i])) ++i;
        // After trailing separators `i` is at the end and the word is empty; it equals no code and
        // the loop ends.
        std::size_t ende = i;
        while (ende < text.size() && wortzeichen(text[ende])) ++ende;
        const std::string_view wort = text.substr(i, ende - i);
        for (std::string_view code : Codes)
            if (wort == code) return std::string(code);
        i = ende;
    }
    return {};
}

bool IstRueckgabeGvc(std::string_view gvc) {
    return gvc == "108" || gvc == "109" || gvc == "159";
}

}  // namespace bank

namespace {

// Opens without blocking, so that a named pipe given as the statement does not hang the
// program; only a regular file is read.
class Deskriptor {
  public:
    // Takes ownership of the descriptor. A negative one from a failed open is allowed and is not
    // closed.
    explicit Deskriptor(int fd) : FFd(fd) {}
    ~Deskriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    // A copy would close the same descriptor twice.
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int Get() const { return FFd; }

  private:
    int FFd;
};

std::string DateiInhalt(const std::string& pfad) {
    using bank::Fehler;
    Deskriptor fd(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        // Saved at once, because building the message may change errno.
        const int fehler = errno;
        if (fehler == ENOENT || fehler == ENOTDIR)
            throw Fehler(pfad, 0, "Die Datei gibt es nicht.");
        if (fehler == EACCES || fehler == EPERM)
            throw Fehler(pfad, 0, "Die Datei darf nicht gelesen werden (keine Berechtigung).");
        throw Fehler(
            pfad, 0,
            std::string("Die Datei lässt sich nicht öffnen (") + std::strerror(fehler) + ").");
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0)
        throw Fehler(
            pfad, 0,
            std::string("Die Datei lässt sich nicht lesen (") + std::strerror(errno) + ").");
    if (S_ISDIR(info.st_mode)) throw Fehler(pfad, 0, "Das ist ein Ordner, keine Datei.");
    if (!S_ISREG(info.st_mode)) throw Fehler(pfad, 0, "Das ist keine gewöhnliche Datei.");
    const auto zuGross = [&] {
        return Fehler(pfad, 0,
                      "Die Datei ist zu groß für einen Kontoauszug (höchstens " +
                          std::to_string(GroessterAuszug / (1024 * 1024)) + " MB).");
    };
    // Checked before the buffer is allocated at this size.
    if (static_cast<unsigned long long>(info.st_size) > GroessterAuszug) throw zuGross();
    std::string inhalt;
    inhalt.resize(static_cast<std::size_t>(info.st_size));
    std::size_t gelesen = 0;
    // The file may grow while it is read: read on to its end, but never past the limit.
    for (;;) {
        // A full buffer must grow before the next read: a read of length zero returns 0 and would
        // look like the end of the file.
        if (gelesen == inhalt.size()) {
            if (inhalt.size() > GroessterAuszug) throw zuGross();
            inhalt.resize(inhalt.size() + 4096);
        }
        const ssize_t n = ::read(fd.Get(), inhalt.data() + gelesen, inhalt.size() - gelesen);
        if (n < 0) {
            // A signal interrupted the call before any data arrived; the read is simply repeated.
            if (errno == EINTR) continue;
            throw Fehler(
                pfad, 0,
                std::string("Die Datei lässt sich nicht lesen (") + std::strerror(errno) + ").");
        }
        if (n == 0) break;
        gelesen += static_cast<std::size_t>(n);
    }
    // Cuts off the unused rest of the last block, which would otherwise reach the reader as zero
    // bytes.
    inhalt.resize(gelesen);
    // Catches a file that grew past the limit by less than one block, since the check in the loop
    // runs only when the buffer is full.
    if (inhalt.size() > GroessterAuszug) throw zuGross();
    return inhalt;
}

}  // namespace

TBankauszug KontoauszugDateiLesen(const std::string& pfad) {
    const std::string inhalt = DateiInhalt(pfad);
    std::string_view anfang = inhalt;
    // The mark and leading blanks are dropped only for the detection; the readers receive `inhalt`
    // unchanged and meet both themselves.
    if (anfang.substr(0, 3) == "\xEF\xBB\xBF") anfang.remove_prefix(3);
    anfang = bank::Getrimmt(anfang);
    if (anfang.empty()) throw bank::Fehler(pfad, 0, "Die Datei ist leer.");
    // XML may also come as UTF-16, recognisable by its byte order mark.
    if (anfang.front() == '<' || anfang.substr(0, 2) == "\xFF\xFE" ||
        anfang.substr(0, 2) == "\xFE\xFF")
        return CamtLesen(inhalt, pfad);
    // The search accepts bank lines ahead of the first ":20:", but only where the tag begins a
    // line. XML is tested earlier, so such a line inside an XML text does not lead here.
    if (anfang.substr(0, 4) == ":20:" || anfang.substr(0, 3) == "{1:" ||
        inhalt.find("\n:20:") != std::string::npos)
        return Mt940Lesen(inhalt, pfad);
    throw bank::Fehler(pfad, 0,
                       "Die Datei ist weder ein camt-Auszug (XML) noch ein MT940-Auszug. Bitte im "
                       "Online-Banking den Kontoauszug als camt.053 oder als MT940 (STA) "
                       "herunterladen.");
}

}  // namespace gem
