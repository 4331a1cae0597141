// The address memo: a multi-line text with one field a line, key + "=" + value + ";". The
// contract dialog keeps the trustee's fields in it and the main window a partner's address.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace gem {

// The text after the first occurrence of `key` in the memo text up to, not including, the
// first `terminator` after it; empty when no terminator follows. The value may run over a
// line break.
std::string GetStringFromMemo(const std::string& memoText, const std::string& key,
                              const std::string& terminator);
// The same on a memo: its lines joined by CR LF.
std::string GetStringFromMemo(const QPlainTextEdit* memo, const std::string& key,
                              const std::string& terminator);

// The value of the field `key` (without "=") as it is stored: a value typed over line breaks
// is joined into one line (each line break becomes one blank, since stored values are single
// lines), leading and trailing blanks and control characters are removed.
std::string MemoWert(const QPlainTextEdit* memo, const std::string& key);

// Removes leading and trailing blanks and control characters (everything up to " ").
std::string Trimmen(const std::string& s);

std::vector<std::string> MemoZeilen(const QPlainTextEdit* memo);
void MemoSetzen(QPlainTextEdit* memo, const std::vector<std::string>& zeilen);
// The key of a memo line: the text before its first "="; empty when it has none.
std::string MemoSchluessel(const std::string& zeile);

// Fills a memo that holds its template lines («Name=;» …): an empty line is added for every
// stored field the template lacks, then each empty field gets its stored value, read with
// `wert` (an empty answer leaves the field empty).
void MemoFuellen(QPlainTextEdit* memo, const std::vector<std::string>& gespeicherteFelder,
                 const std::function<std::string(const std::string&)>& wert);

}  // namespace gem
