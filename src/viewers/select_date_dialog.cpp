/*
 * Lets the user pick a date, a time and a fraction and turns them into one literal in an editable
 * box. select_date fills in the opener's values, calls load and runs the dialog. load sets the
 * controls while loading_ holds formatting off; after that each change of a control goes through
 * format_datetime, which rewrites the box from the state of the controls. OK copies the box into
 * picked_, the one value handed back, and an empty picked_ means nothing was chosen.
 */
#include "viewers/select_date_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/errors.h"
#include "platform/qt_text.h"
#include "viewers/date_pick.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"

namespace vyx {

namespace {

// Adding the two widgets to the frame's layout makes them children of the frame, so disabling the
// frame in load also disables its check box.
QGroupBox* frame_with(QWidget* parent, QCheckBox* box, QWidget* inner) {
    auto* f = new QGroupBox(parent);
    auto* l = new QVBoxLayout(f);
    l->addWidget(box);
    l->addWidget(inner);
    return f;
}

}  // namespace

select_date_dialog::select_date_dialog(QWidget* parent)
    : QDialog(parent),
      chkdate(new QCheckBox(tr("Date"), this)),
      mv(new QCalendarWidget(this)),
      chktime(new QCheckBox(tr("Time"), this)),
      dt(new QTimeEdit(this)),
      chkfrac(new QCheckBox(tr("Fraction"), this)),
      txtfrac(new QLineEdit(this)),
      txtdate(new QLineEdit(this)),
      comok(new QPushButton(tr("OK"), this)),
      comexit(new QPushButton(tr("Exit"), this)) {
    form_init(this, "dbadate");
    setWindowTitle(tr("Select Date"));
    dt->setDisplayFormat("HH:mm:ss");
    fpdate = frame_with(this, chkdate, mv);
    fptime = frame_with(this, chktime, dt);
    fpfrac = frame_with(this, chkfrac, txtfrac);
    auto* right = new QVBoxLayout;
    right->addWidget(fptime);
    right->addWidget(fpfrac);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(fpdate);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(txtdate, 1);
    buttons->addWidget(comok);
    buttons->addWidget(comexit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    comok->setDefault(true);

    // A single click moves the focus to OK, so that Enter takes the date at once.
    connect(mv, &QCalendarWidget::clicked, this, [this] {
        format_datetime();
        comok->setFocus();
    });
    // A double click or Enter in the calendar counts as OK. The box is formatted first because the
    // OK handler reads its text.
    connect(mv, &QCalendarWidget::activated, this, [this] {
        format_datetime();
        comok->click();
    });
    connect(mv, &QCalendarWidget::selectionChanged, this, &select_date_dialog::format_datetime);
    connect(dt, &QTimeEdit::timeChanged, this, &select_date_dialog::format_datetime);
    // textEdited reports typing but not setText, and clicked below reports the user's clicks but
    // not setChecked, so setting these controls from code does not start a format.
    connect(txtfrac, &QLineEdit::textEdited, this, &select_date_dialog::format_datetime);
    connect(chkdate, &QCheckBox::clicked, this, &select_date_dialog::format_datetime);
    connect(chkfrac, &QCheckBox::clicked, this, &select_date_dialog::format_datetime);
    connect(chktime, &QCheckBox::clicked, this, [this] {
        // A fraction needs a time. Turning the time off clears the fraction first, so the format
        // that follows sees both switched off.
        if (!chktime->isChecked()) chkfrac->setChecked(false);
        format_datetime();
    });
    connect(comok, &QPushButton::clicked, this, [this] {
        // Takes the box as it stands, including what the user typed there by hand after the last
        // format.
        picked_ = from_q(txtdate->text());
        accept();
    });
    connect(comexit, &QPushButton::clicked, this, &QDialog::reject);
    // Exit, Esc and the close box all end here: nothing is handed back.
    connect(this, &QDialog::rejected, this, [this] { picked_.clear(); });
}

void select_date_dialog::load() {
    try {
        // Setting the date and the time emits change signals. Without this flag each of them would
        // format a literal from controls that are only partly set.
        loading_ = true;
        picked_.clear();
        const date_pick_start s = date_pick_open(datatype, indate, dbnum);
        txtfrac->setText(to_q(s.frac));
        mv->setSelectedDate(QDate(s.value.year, s.value.month, s.value.day));
        dt->setTime(QTime(s.value.hour, s.value.minute, s.value.second));
        chkdate->setChecked(s.date_on);
        chktime->setChecked(s.time_on);
        chkfrac->setChecked(s.frac_on);
        fpdate->setEnabled(s.date_enabled);
        fptime->setEnabled(s.time_enabled);
        fpfrac->setEnabled(s.frac_enabled);
        loading_ = false;
        // The single format for the whole load, made once the controls agree with each other.
        format_datetime();
    } catch (const std::exception& e) {
        // Must be reset on failure too, or format_datetime would return early for the rest of the
        // dialog's life.
        loading_ = false;
        report_error("dbadate_Load", e);
    }
}

void select_date_dialog::format_datetime() {
    if (loading_) return;
    try {
        const QDate d = mv->selectedDate();
        const QTime t = dt->time();
        date_parts p;
        p.year = d.year();
        p.month = d.month();
        p.day = d.day();
        p.hour = t.hour();
        p.minute = t.minute();
        p.second = t.second();
        // The box is both an input and the target: its present text goes in as the last argument.
        txtdate->setText(
            to_q(date_pick_format(datatype, dbnum, p, chktime->isChecked(), chkfrac->isChecked(),
                                  from_q(txtfrac->text()), from_q(txtdate->text()))));
    } catch (const std::exception& e) {
        report_error("format_datetime", e);
    }
}

// Returns nullopt when the dialog is left without OK, and also when OK is pressed on an empty box.
// The fields must be set before load, which reads datatype, indate and dbnum.
std::optional<std::string> select_date(QWidget* owner, int dbnum, const std::string& datatype,
                                       int colprecision, const std::string& indate) {
    select_date_dialog w(owner ? owner : main_form());
    w.dbnum = dbnum;
    w.colprecision = colprecision;
    w.datatype = datatype;
    w.indate = indate;
    w.load();
    w.exec();
    if (w.picked().empty()) return std::nullopt;
    return w.picked();
}

}  // namespace vyx

#include "moc_select_date_dialog.cpp"
