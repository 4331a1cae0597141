#include "ui/Memo.h"

#include <QPlainTextEdit>
#include <QStringList>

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
    const std::string roh = GetStringFromMemo(memo, key + "=", ";");
    std::string wert;
    for (std::size_t i = 0; i < roh.size(); ++i) {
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

}  // namespace gem
