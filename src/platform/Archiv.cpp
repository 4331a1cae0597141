/*
 * Packs files into gzip-compressed tar bytes and takes such bytes apart again, all in memory.
 * Packing lets libarchive push its output through Anhaengen into one string, which is complete
 * only once the archive has been closed. Unpacking walks the entries in order and puts each one
 * through the link, name, type and size checks before its data are read. A failed check or library
 * call throws ArchivFehler, so the caller gets either a result or an exception, not a partial
 * list. The library's handles belong to unique_ptrs, which free them on those exceptions too.
 */
#include "platform/Archiv.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace gem {

namespace {

struct LeserFrei {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct SchreiberFrei {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EintragFrei {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Libarchive may have no text for an error, and building a std::string from a null pointer is
// undefined, hence the fallback.
std::string Ursache(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unbekannter Fehler";
}

// Write callback of libarchive. Returning the full length reports all bytes as taken; a smaller
// count would make the library offer the rest again.
la_ssize_t Anhaengen(archive*, void* ziel, const void* puffer, size_t laenge) {
    static_cast<std::string*>(ziel)->append(static_cast<const char*>(puffer), laenge);
    return static_cast<la_ssize_t>(laenge);
}

// The name an entry carries, as the bytes it was written with: this program writes UTF-8
// names as they are (see ArchivPacken), whatever the locale. A name another tool stored as
// UTF-8 that the locale cannot spell is taken in UTF-8. A check of the name follows either way.
std::string EintragName(archive_entry* e) {
    if (const char* roh = archive_entry_pathname(e)) return roh;
    if (const char* utf8 = archive_entry_pathname_utf8(e)) return utf8;
    // An empty name does not pass IstEingeschlossenerName, so an entry whose name cannot be had in
    // either form refuses the archive.
    return {};
}

// Looks at all names together because the header option that depends on it is set once for the
// whole archive. The loop variable is unsigned since a signed char would never reach 0x80.
bool NurAscii(const std::vector<ArchivEintrag>& eintraege) {
    for (const ArchivEintrag& e : eintraege)
        for (const unsigned char c : e.Name)
            if (c >= 0x80) return false;
    return true;
}

}  // namespace

bool IstEingeschlossenerName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Windows takes a backslash as a separator, so "a\..\b" would pass the split at "/" as one
    // harmless-looking step. A NUL would end the name early for C functions, which would then see
    // another name than the one checked here.
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return false;
    std::size_t anfang = 0;
    // Takes the steps between slashes one by one. "a/b/" gives "a", "b" and an empty step at
    // position 4, the end, which is allowed; in "a//b" the empty step ends at 2, before the end,
    // and is refused.
    while (anfang <= name.size()) {
        std::size_t ende = name.find('/', anfang);
        if (ende == std::string_view::npos) ende = name.size();
        const std::string_view schritt = name.substr(anfang, ende - anfang);
        // A folder entry ends in "/": its empty last step is allowed.
        if (schritt.empty() && ende != name.size()) return false;
        // Whole steps are compared, so names that merely contain points, such as "..a" or "a..b",
        // pass.
        if (schritt == "." || schritt == "..") return false;
        anfang = ende + 1;
    }
    return true;
}

// Format, filter and options have to be set before the archive is opened, and the chain stops at
// the first failure so that Ursache reports that call. Names are not checked here: ArchivEntpacken
// accepts the result only if they satisfy IstEingeschlossenerName.
std::string ArchivPacken(const std::vector<ArchivEintrag>& eintraege, std::int64_t zeit) {
    std::unique_ptr<archive, SchreiberFrei> a(archive_write_new());
    std::string aus;
    if (!a || archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
        archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK ||
        // Names beyond ASCII are UTF-8 already; converting them through the locale (often
        // "C" for a service or a test) would fail on every umlaut. Only then is the header
        // that says so written: older tar programs warn about it on every entry.
        (!NurAscii(eintraege) &&
         archive_write_set_format_option(a.get(), "pax", "hdrcharset", "BINARY") != ARCHIVE_OK) ||
        // No padding after the compressed stream: gzip would call it trailing garbage.
        archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
        archive_write_open2(a.get(), &aus, nullptr, Anhaengen, nullptr, nullptr) != ARCHIVE_OK)
        throw ArchivFehler("Das Archiv konnte nicht angelegt werden: " + Ursache(a.get()));
    for (const ArchivEintrag& e : eintraege) {
        std::unique_ptr<archive_entry, EintragFrei> eintrag(archive_entry_new());
        archive_entry_set_pathname(eintrag.get(), e.Name.c_str());
        archive_entry_set_filetype(eintrag.get(), AE_IFREG);
        archive_entry_set_perm(eintrag.get(), 0644);
        // In tar the header with the size precedes the data, so the size must be known before
        // archive_write_header.
        archive_entry_set_size(eintrag.get(), static_cast<la_int64_t>(e.Daten.size()));
        archive_entry_set_mtime(eintrag.get(), static_cast<time_t>(zeit), 0);
        // A mere warning from the header call counts as failure as well, and so does a data write
        // that took fewer bytes than given.
        if (archive_write_header(a.get(), eintrag.get()) != ARCHIVE_OK ||
            (!e.Daten.empty() && archive_write_data(a.get(), e.Daten.data(), e.Daten.size()) !=
                                     static_cast<la_ssize_t>(e.Daten.size())))
            throw ArchivFehler("„" + e.Name +
                               "“ konnte nicht ins Archiv geschrieben werden: " + Ursache(a.get()));
    }
    // Closing flushes the remaining compressed data and the end of the archive into `aus`. It is
    // called explicitly because the deleter would discard its result.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        throw ArchivFehler("Das Archiv konnte nicht abgeschlossen werden: " + Ursache(a.get()));
    return aus;
}

std::vector<ArchivEintrag> ArchivEntpacken(std::string_view bytes, const std::string& name,
                                           std::uint64_t hoechstens, bool nurErster) {
    const std::string vorn = "Das Archiv „" + name + "“ ";
    std::unique_ptr<archive, LeserFrei> a(archive_read_new());
    // Only what this program writes is read: fewer readers, fewer ways in.
    if (!a || archive_read_support_filter_gzip(a.get()) != ARCHIVE_OK ||
        archive_read_support_format_tar(a.get()) != ARCHIVE_OK)
        throw ArchivFehler(vorn + "kann nicht gelesen werden: " + Ursache(a.get()));
    // The library reads straight from `bytes` without copying them, so they must stay valid until
    // the walk is over.
    if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        throw ArchivFehler(vorn + "ist beschädigt oder kein .tar.gz-Archiv: " + Ursache(a.get()));

    std::vector<ArchivEintrag> eintraege;
    std::uint64_t summe = 0;
    // The 16 leaves room for a few small files under a low limit: 1,000,000 bytes allow 1016
    // files, 500 bytes still allow 16.
    const std::uint64_t hoechsteZahl = hoechstens / 1000 + 16;
    for (;;) {
        archive_entry* e = nullptr;
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) throw ArchivFehler(vorn + "ist beschädigt: " + Ursache(a.get()));
        // Copied, because the entry belongs to the archive handle and is reused by the next
        // header.
        const std::string eintrag = EintragName(e);
        // A hard link in a tar can carry the type of a plain file, so the link targets are asked
        // for and not the type alone.
        if (archive_entry_hardlink(e) || archive_entry_symlink(e) ||
            archive_entry_filetype(e) == AE_IFLNK)
            throw ArchivFehler(vorn + "enthält einen Verweis („" + eintrag +
                               "“); es wird nicht verwendet.");
        if (!IstEingeschlossenerName(eintrag))
            throw ArchivFehler(vorn + "enthält den Namen „" + eintrag +
                               "“, der aus dem Zielordner hinausführt; es wird nicht verwendet.");
        // Folders are dropped only after the link and name checks, so a folder called "../x" still
        // refuses the archive.
        if (archive_entry_filetype(e) == AE_IFDIR) continue;
        if (archive_entry_filetype(e) != AE_IFREG)
            throw ArchivFehler(vorn + "enthält „" + eintrag +
                               "“, das keine gewöhnliche Datei ist; es wird nicht verwendet.");
        // `summe` never exceeds `hoechstens` here, so the subtraction cannot wrap. With a limit of
        // 1000 and 700 bytes read, an announced size of 301 is refused before any of it is
        // unpacked.
        if (eintraege.size() >= hoechsteZahl ||
            (archive_entry_size_is_set(e) &&
             static_cast<std::uint64_t>(archive_entry_size(e)) > hoechstens - summe))
            throw ArchivFehler(vorn + "ist zu groß für eine Sicherung; es wird nicht verwendet.");
        ArchivEintrag neu{eintrag, {}};
        char puffer[65536];
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), puffer, sizeof puffer);
            if (n == 0) break;
            if (n < 0)
                throw ArchivFehler(vorn + "ist beschädigt (bei „" + eintrag +
                                   "“): " + Ursache(a.get()));
            summe += static_cast<std::uint64_t>(n);
            // Counts the bytes that really arrive, since an entry need not announce its size, and
            // does so before they are appended.
            if (summe > hoechstens)
                throw ArchivFehler(vorn +
                                   "ist zu groß für eine Sicherung; es wird nicht verwendet.");
            neu.Daten.append(puffer, static_cast<std::size_t>(n));
        }
        eintraege.push_back(std::move(neu));
        // Later entries are then neither read nor checked. An archive without plain files yields
        // an empty list, so the caller must test for that before taking the first element.
        if (nurErster) break;
    }
    return eintraege;
}

// A missing file gives ArchivFehler, while a failed read passes on as the exception of `fs`;
// catching DateiFehler covers both.
std::vector<ArchivEintrag> ArchivLesen(const Dateisystem& fs, const std::string& datei,
                                       std::uint64_t hoechstens, bool nurErster) {
    const std::optional<std::string> bytes = fs.Lesen(datei);
    if (!bytes) throw ArchivFehler("Das Archiv „" + datei + "“ gibt es nicht.");
    return ArchivEntpacken(*bytes, datei, hoechstens, nurErster);
}

}  // namespace gem
