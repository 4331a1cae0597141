/*
 * Fields are found by plain text search, and the line functions move text between the widget and a
 * list of lines. Reading a field joins the memo's lines with CR LF, cuts out what stands between
 * key and terminator and then turns the breaks into blanks. Filling works the other way: it
 * completes the template with missing keys and replaces the empty fields in one joined text. The
 * widget is the sole store, so each call reads it afresh.
 */
#include "ui/Memo.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <algorithm>

namespace gem {

std::string GetStringFromMemo(const std::string& memoText, const std::string& key,
                              const std::string& terminator) {
    const auto pos = memoText.find(key);
    if (pos == std::string::npos) return {};
    const std::string rest = memoText.substr(pos + key.size());
    const auto ende = rest.find(terminator);
    if (ende == std::string::npos) return {};
    return rest.substr(0, ende);
}

std::string GetStringFromMemo(const QPlainTextEdit* memo, const std::string& key,
                              const std::string& terminator) {
    std::string text;
    for (const std::string& z : MemoZeilen(memo)) text += z + "\r\n";
    return GetStringFromMemo(text, key, terminator);
}

std::string Trimmen(const std::string& s) {
    std::size_t a = 0, e = s.size();
    while (a < e && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (e > a && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(a, e - a);
}

std::string MemoWert(const QPlainTextEdit* memo, const std::string& key) {
    // The search key carries the "=" and the value ends at the first ";", so a stored value cannot
    // contain a semicolon.
    const std::string roh = GetStringFromMemo(memo, key + "=", ";");
    std::string wert;
    for (std::size_t i = 0; i < roh.size(); ++i) {
        // The CR of a pair is dropped and its LF becomes the blank: "Bad\r\nHof " gives "Bad Hof"
        // after trimming, with one blank and not two.
        if (roh[i] == '\r' && i + 1 < roh.size() && roh[i + 1] == '\n') continue;
        wert += (roh[i] == '\r' || roh[i] == '\n') ? ' ' : roh[i];
    }
    return Trimmen(wert);
}

std::vector<std::string> MemoZeilen(const QPlainTextEdit* memo) {
    std::vector<std::string> zeilen;
    const QString text = memo->toPlainText();
    if (text.isEmpty()) return zeilen;
    QStringList teile = text.split(u'\n');
    // A final line break opens no further line.
    if (teile.size() > 1 && teile.back().isEmpty()) teile.removeLast();
    for (const QString& z : teile) zeilen.push_back(z.toStdString());
    return zeilen;
}

void MemoSetzen(QPlainTextEdit* memo, const std::vector<std::string>& zeilen) {
    QStringList teile;
    for (const std::string& z : zeilen) teile << QString::fromStdString(z);
    memo->setPlainText(teile.join(u'\n'));
}

std::string MemoSchluessel(const std::string& zeile) {
    const auto p = zeile.find('=');
    return p == std::string::npos ? std::string() : zeile.substr(0, p);
}

void MemoFuellen(QPlainTextEdit* memo, const std::vector<std::string>& gespeicherteFelder,
                 const std::function<std::string(const std::string&)>& wert) {
    std::vector<std::string> zeilen = MemoZeilen(memo);
    for (const std::string& feld : gespeicherteFelder) {
        // An empty field is recognised by this exact form, and the replacement below looks for the
        // same text.
        const std::string leer = feld + "=;";
        if (std::find(zeilen.begin(), zeilen.end(), leer) == zeilen.end()) zeilen.push_back(leer);
    }
    std::string text;
    for (const std::string& z : zeilen) text += z + "\n";
    for (const std::string& z : zeilen) {
        const std::string k = MemoSchluessel(z);
        if (k.empty()) continue;
        const std::string v = wert(k);
        if (v.empty()) continue;
        // For the key "Ort" and the value "Hof", the five characters "Ort=;" become "Ort=Hof;".
        const auto pos = text.find(k + "=;");
        if (pos != std::string::npos) text.replace(pos, k.size() + 2, k + "=" + v + ";");
    }
    // Takes off the line break after the last line, which would show as an extra empty line.
    if (!text.empty()) text.pop_back();
    memo->setPlainText(QString::fromStdString(text));
}

}  // namespace gem
