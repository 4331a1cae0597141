#include "ui/InfoForm.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 24, 20, 24);
    layout->setSpacing(14);
    layout->addWidget(Label2, 0, Qt::AlignHCenter);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Label3, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(Fortschrittsbalken, 0, Qt::AlignHCenter);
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
    // The replay does not return to the event loop until it is done: paint now, and let
    // the window system map and expose the window, but take no input meanwhile.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TInfoForm::ZeigInfo(const std::string& monat, int zeile, int zeilenGesamt) {
    Fortschrittsbalken->setRange(0, zeilenGesamt > 0 ? zeilenGesamt : 1);
    Fortschrittsbalken->setValue(zeilenGesamt > 0 ? std::min(zeile, zeilenGesamt) : 0);
    ZeigInfo(monat);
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
