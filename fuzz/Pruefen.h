// What every statement a reader returns must satisfy, whatever the input: the readers
// either refuse a file with AuszugFehler or hand out sane payments. Anything else stops the
// fuzz run with the finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "bank/Bankauszug.h"

namespace gem::fuzz {

// Aborts instead of throwing or exiting, so that the fuzzer sees a crash and the input that caused
// it is kept.
[[noreturn]] inline void Befund(const char* was) {
    std::fprintf(stderr, "Fuzz-Befund: %s\n", was);
    std::abort();
}

// The lead byte gives the length n of a sequence, 0 meaning that no sequence may start with it;
// the n - 1 bytes after it must have the form 10xxxxxx. C3 BC passes, C3 at the very end fails
// because i + n exceeds the size. Empty text passes.
inline bool IstUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80                 ? 1
                              : c >= 0xC2 && c <= 0xDF ? 2
                              : c >= 0xE0 && c <= 0xEF ? 3
                              : c >= 0xF0 && c <= 0xF4 ? 4
                                                       : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Looks at the shape only, ten characters with dashes at positions 4 and 7; whether the day exists
// is not asked.
inline bool IstDatum(std::string_view d) {
    return d.size() == 10 && d[4] == '-' && d[7] == '-';
}

// The reader is handed in as a callable, so that both formats go through the same checks. The view
// it receives points into the fuzzer's buffer and is valid only during this call.
template <typename Leser>
void Lesen(const std::uint8_t* daten, std::size_t groesse, Leser&& leser) {
    const std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    TBankauszug auszug;
    try {
        auszug = leser(text);
    } catch (const AuszugFehler& f) {
        // A refusal is a valid outcome, but its message is shown to users and must be readable
        // text too.
        if (!IstUtf8(f.what())) Befund("Meldung ist kein UTF-8");
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Befund("andere Ausnahme als AuszugFehler");
    }
    if (!IstUtf8(auszug.Konto)) Befund("Konto ist kein UTF-8");
    for (const TBankzahlung& z : auszug.Zahlungen) {
        // Zero is accepted; a debit is not told by a negative amount but by its own flag.
        if (z.Betrag < 0 || z.Betrag > GroessterBetrag) Befund("Betrag außerhalb der Grenzen");
        if (!IstDatum(z.Buchungstag)) Befund("Buchungstag ist kein Datum");
        if (!z.Valuta.empty() && !IstDatum(z.Valuta)) Befund("Valuta ist kein Datum");
        // Lines count from 1, so 0 means that the reader did not record where the payment stands.
        if (z.Zeile <= 0) Befund("Zahlung ohne Zeile");
        for (std::string_view s :
             {std::string_view(z.Name), std::string_view(z.Zweck), std::string_view(z.Iban),
              std::string_view(z.EndToEndId), std::string_view(z.Rueckgabegrund)})
            if (!IstUtf8(s)) Befund("Text ist kein UTF-8");
    }
}

}  // namespace gem::fuzz
