#include "ui/Dialoge.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <exception>

namespace gem {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Titel() {
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QString::fromUtf8(AnwendungsTitel) : t;
}

// "auto|*.aut|alle|*.*" becomes Qt's "auto (*.aut);;alle (*.*)".
QString QtFilter(const std::string& filter) {
    const QStringList teile = Q(filter).split(u'|');
    QStringList eintraege;
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2)
        eintraege << teile[i] + " (" + QString(teile[i + 1]).replace(u';', u' ') + ")";
    return eintraege.join(";;");
}

}  // namespace

bool Dialoge::Ausfuehren(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Fehler(e.what());
    } catch (...) {
        Fehler("Unbekannter Fehler.");
    }
    if (NachFehler) {
        try {
            NachFehler();
        } catch (const std::exception& e) {
            Fehler(e.what());
        }
    }
    return false;
}

void QtDialoge::Nachricht(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), Titel(), Q(text));
}

bool QtDialoge::Frage(const std::string& text, const std::string& titel) {
    QMessageBox frage(QMessageBox::Question, Q(titel), Q(text), QMessageBox::Yes | QMessageBox::No,
                      QApplication::activeWindow());
    // Named here so the answer reads German even where the toolkit's translation is missing.
    frage.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    frage.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    frage.setDefaultButton(QMessageBox::Yes);
    return frage.exec() == QMessageBox::Yes;
}

std::string QtDialoge::DateiOeffnen(const std::string& filter, const std::string& verzeichnis) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), Q(verzeichnis),
                                        QtFilter(filter))
        .toStdString();
}

std::string QtDialoge::DateiSpeichern(const std::string& filter, const std::string& vorschlag) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), Q(vorschlag),
                                        QtFilter(filter))
        .toStdString();
}

std::string QtDialoge::OrdnerWaehlen(const std::string& titel, const std::string& vorschlag) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(titel), Q(vorschlag))
        .toStdString();
}

void QtDialoge::Fehler(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), Titel(), Q(text));
}

}  // namespace gem
