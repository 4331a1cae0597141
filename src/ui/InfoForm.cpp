#include "ui/InfoForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Programm.h"

namespace gem {

namespace {

QLabel* NeuesLabel(QWidget* eltern, const char* name, const QString& text) {
    auto* l = new QLabel(text, eltern);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(257);
    QFont f;
    f.setFamilies({"MS Shell Dlg", "DejaVu Sans", "Sans Serif"});
    // A character cell of 16 pixels holds a 13-pixel font plus its leading.
    f.setPixelSize(13);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

}  // namespace

TInfoForm::TInfoForm(Programm& programm, QWidget* parent) : QDialog(parent), FProgramm(programm) {
    setObjectName("InfoForm");
    setWindowTitle("automatische Buchung");
    Label2 = NeuesLabel(this, "Label2", "Buchungsmonat");
    Label1 = NeuesLabel(this, "Label1", "Label1");
    Label3 = NeuesLabel(this, "Label3", "Label3");
    Fortschrittsbalken = new QProgressBar(this);
    Fortschrittsbalken->setObjectName("Fortschrittsbalken");
    Fortschrittsbalken->setFixedWidth(257);
    Fortschrittsbalken->setRange(0, 1);
    Fortschrittsbalken->setValue(0);
    Fortschrittsbalken->setFormat("Zeile %v von %m");
    BtnAnhalten = new QPushButton("Anhalten", this);
    BtnAnhalten->setObjectName("BtnAnhalten");
    BtnAnhalten->setToolTip(
        "Beendet die Autobuchung nach der laufenden Zeile; was bis dahin gebucht ist, bleibt.");
    connect(BtnAnhalten, &QPushButton::clicked, this, &TInfoForm::Anhalten);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(Label2, 0, Qt::AlignHCenter);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Label3, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(Fortschrittsbalken, 0, Qt::AlignHCenter);
    layout->addWidget(BtnAnhalten, 0, Qt::AlignHCenter);
    FormCreate();
}

void TInfoForm::FormCreate() {
    resize(297, 233);
}

void TInfoForm::ZeigInfo(const std::string& text) {
    Label1->setText(QString::fromStdString(text));
    ++FAnzahl;
    Label3->setText(QString::number(FAnzahl));
    if (!isVisible()) show();
    if (!FLaeuft) {
        // A replay on this very thread does not return to the event loop until it is done:
        // paint now, and let the window system map and expose the window, but take no input
        // meanwhile.
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    emit SchrittGezeigt(Label1->text(), FAnzahl);
}

void TInfoForm::ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) {
    if (QThread::currentThread() != thread()) {
        // The labels belong to the window's thread; the step waits there in the event queue,
        // and a window gone meanwhile drops it.
        QMetaObject::invokeMethod(
            this, [this, monat, zeile, zeilenGesamt] { Schritt(monat, zeile, zeilenGesamt); },
            Qt::QueuedConnection);
        return;
    }
    Schritt(monat, zeile, zeilenGesamt);
}

void TInfoForm::Schritt(const std::string& monat, int zeile, int zeilenGesamt) {
    Fortschrittsbalken->setRange(0, zeilenGesamt > 0 ? zeilenGesamt : 1);
    Fortschrittsbalken->setValue(zeilenGesamt > 0 ? std::min(zeile, zeilenGesamt) : 0);
    ZeigInfo(monat);
}

void TInfoForm::Verbergen() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
        return;
    }
    hide();
}

void TInfoForm::LaufBeginnen() {
    FAnhalten = false;
    FLaeuft = true;
    BtnAnhalten->setEnabled(true);
    BtnAnhalten->setText("Anhalten");
}

void TInfoForm::Anhalten() {
    FAnhalten = true;
    BtnAnhalten->setEnabled(false);
    BtnAnhalten->setText(QString::fromUtf8("wird angehalten …"));
}

void TInfoForm::closeEvent(QCloseEvent* e) {
    // Closing the window while the replay runs would leave it running unseen: it is a stop.
    if (FLaeuft) {
        if (!FAnhalten) Anhalten();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TInfoForm::reject() {
    // Escape: the same as the close box.
    if (FLaeuft) {
        if (!FAnhalten) Anhalten();
        return;
    }
    QDialog::reject();
}

void TInfoForm::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) FormDeactivate();
}

void TInfoForm::FormDeactivate() {
    // Only a switch inside the program hands the focus on; leaving for another program
    // must not pull the main window to the front.
    QWidget* jetzt = QApplication::activeWindow();
    if (jetzt && FProgramm.HauptFenster && jetzt != FProgramm.HauptFenster &&
        FProgramm.HauptFenster->isVisible())
        FProgramm.HauptFenster->activateWindow();
}

}  // namespace gem
