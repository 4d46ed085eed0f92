// The cancel component as the program meets it: loaded by path with dlopen,
// objects created by ProgID and driven through the C operation table.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "cancel/cancel_component.h"
#include "core/components.h"
#include "core/host.h"
#include "platform/ini_store.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vyx {
namespace {

// The tests compare these three texts with the window's Label3 character by character, line break
// included, so a change of wording in the component must be made here too.
const char* const cancelled_text = "Query cancelled. It may take a few seconds to terminate";
const char* const running_text = "VYX is running a query.\nClick Abort to terminate it.";
const char* const idle_text = "VYX is not currently running a query";

// The library stays loaded for the whole run: its windows' code lives there.
struct component_library {
    // RTLD_NOW resolves the library's functions while it loads, so an undefined one makes the
    // handle null here instead of failing in the middle of a test. RTLD_LOCAL keeps its symbols
    // out of the global scope, so the tests reach it through dlsym.
    void* handle = ::dlopen(VYX_CANCEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // The caller must name the exact function pointer type of the entry, since the cast from
    // dlsym's void pointer checks nothing. A name the library does not export gives null, which
    // create() turns into an empty reference.
    template <typename F>
    F entry(const char* name) const {
        return reinterpret_cast<F>(::dlsym(handle, name));
    }
};

// The static loads the library at the first call, which comes from a fixture's SetUp and so after
// main has built the QApplication. The struct has no destructor that closes the handle.
const component_library& library() {
    static const component_library lib;
    return lib;
}

// The reference is empty both when the entry is not exported and when the component refuses the
// ProgID, so tests check it before they use it.
dbcancel_ref create(const char* progid = dbcancel_progid) {
    auto fn = library().entry<vyx_create_object_fn>(create_object_entry);
    return dbcancel_ref(fn ? static_cast<vyx_dbcancel*>(fn(progid)) : nullptr);
}

// A statement stand-in counting what the window asks of it.
struct fake_target {
    int rc = 0;
    std::string text;
    int cancels = 0;
    int releases = 0;

    // The table carries the address of this fake, so a copy of the fake would not receive the
    // calls. The lambdas capture nothing, which is what lets them convert to plain C function
    // pointers; their state comes back through self.
    vyx_cancel_target c_target() {
        return {this,
                [](void* self, char* out, std::size_t size) {
                    auto* t = static_cast<fake_target*>(self);
                    ++t->cancels;
                    // The text goes through "%s", so a percent sign in it is not read as a format,
                    // and snprintf cuts it to the caller's buffer.
                    std::snprintf(out, size, "%s", t->text.c_str());
                    return t->rc;
                },
                [](void* self) { ++static_cast<fake_target*>(self)->releases; }};
    }
};

// Several cancel windows can exist at once, so the object name alone does not pick the right one;
// the native window id does. internalWinId only reads the id, while winId would create a native
// window for each widget that has none yet.
QWidget* window_of(const dbcancel_ref& obj) {
    const auto hwnd = static_cast<WId>(obj.get()->ops->GetHWND(obj.get()));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmcancel" && w->internalWinId() == hwnd) return w;
    return nullptr;
}

// A missing label gives a text that names it, so the comparison fails with a readable message
// instead of reading through a null pointer.
QString label_text(QWidget* form, const char* name) {
    auto* label = form->findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}

// Only lines closed by CR LF are returned. A tail without one is dropped: "a\r\nb" gives just "a".
// Tests that care about a half-written line must compare the file's bytes instead.
std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> out;
    const std::string bytes = test::read_file_bytes(file);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(bytes.substr(start, end - start));
    return out;
}

// A debug line: date and time, the name, five items.
void expect_debug_line(const std::string& line, const std::string& name_and_items) {
    static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d;");
    EXPECT_TRUE(stamp.match(QString::fromStdString(line)).hasMatch()) << line;
    // The items start after the first semicolon: "2026-01-01 00:00:00;Cancel:Debug On;;;;;" leaves
    // "Cancel:Debug On;;;;;". Without a semicolon, npos + 1 wraps to 0 and the whole line is
    // compared, so the check fails without an exception.
    EXPECT_EQ(line.substr(line.find(';') + 1), name_and_items);
}

// A cancel_object object armed for one statement through a fake target.
struct armed_statement {
    dbcancel_ref obj = create();
    fake_target stmt;
    vyx_cancel_target target{};
    QWidget* form = nullptr;

    // If the object cannot be created, the constructor returns early and form stays null; this is
    // why tests assert on form before anything else.
    explicit armed_statement(int rc = 0, const std::string& text = "",
                             const std::string& trace = "") {
        stmt.rc = rc;
        stmt.text = text;
        target = stmt.c_target();
        if (!obj) return;
        // The trace goes on before DisplayForm, so an armed statement's file starts with two known
        // lines, "Debug On" and the position line, and the first event of the test itself is
        // lines[2].
        if (!trace.empty()) obj.SetDebug(true, trace);
        // DisplayForm writes the delay it used back into its argument, so it needs a variable.
        // Three is the smallest delay it keeps as given.
        std::int16_t delay = 3;
        obj.DisplayForm("main", &target, "select 1", delay);
        form = window_of(obj);
    }
    // click() runs the button's handler before it returns and needs no visible window, so tests
    // can abort inside the delay. On a disabled button it does nothing.
    void click_abort() const { form->findChild<QPushButton*>("Command1")->click(); }
};

// Runs events until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition, int ms = 5000) {
    // The condition is tested before the first wait and again after the last. The count adds 20
    // for each wait and reads no clock, so 5000 means 250 waits, which can take longer on a busy
    // machine.
    for (int waited = 0; !condition(); waited += 20) {
        if (waited >= ms) return false;
        QTest::qWait(20);
    }
    return true;
}

class cancel_component : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests may take the loaded
    // library for granted.
    void SetUp() override { ASSERT_NE(library().handle, nullptr) << ::dlerror(); }
    test::temp_dir dir_;
};

TEST_F(cancel_component, a_delay_below_three_arms_three_seconds_and_is_written_back) {
    dbcancel_ref obj = create();
    ASSERT_TRUE(obj);
    const std::vector<std::pair<std::int16_t, std::int16_t>> cases = {{-5, 3}, {0, 3}, {1, 3},
                                                                      {2, 3},  {3, 3}, {7, 7}};
    // Each round hides the window again so that the next one arms afresh. HideForm answers false
    // because nothing was cancelled.
    for (auto [given, armed] : cases) {
        std::int16_t delay = given;
        obj.DisplayForm("main", nullptr, "select 1", delay);
        EXPECT_EQ(delay, armed) << given;
        EXPECT_FALSE(obj.HideForm());
    }
}

TEST_F(cancel_component, hideform_before_any_displayform_returns_false_and_changes_nothing) {
    dbcancel_ref obj = create();
    ASSERT_TRUE(obj);
    const std::string trace = dir_.file("trace.txt");
    EXPECT_EQ(obj.SetDebug(true, trace), 0);
    // SetPos takes the top first and the left second, both in twips; the getters below would show
    // a swap.
    obj.SetPos(1500, 3000);
    EXPECT_FALSE(obj.HideForm());
    EXPECT_FALSE(obj.closeform());
    EXPECT_FALSE(obj.IsCancelled());
    EXPECT_EQ(obj.getTop(), 1500);
    EXPECT_EQ(obj.getLeft(), 3000);
    const auto lines = lines_of(trace);
    // HideForm and closeform together leave one line: without a displayed form only closeform
    // reports it.
    ASSERT_EQ(lines.size(), 2u);
    expect_debug_line(lines[0], "Cancel:Debug On;;;;;");
    expect_debug_line(lines[1], "Cancel:CloseForm;Form not displayed;;;;");
}

TEST_F(cancel_component, debug_lines_carry_their_names_and_five_items) {
    dbcancel_ref obj = create();
    ASSERT_TRUE(obj);
    // An unwritable file switches the lines off without a fault.
    EXPECT_EQ(obj.SetDebug(true, dir_.file("missing/trace.txt")), 0);
    std::int16_t delay = 5;
    obj.DisplayForm("main", nullptr, "select 1", delay);
    obj.HideForm();

    const std::string trace = dir_.file("trace.txt");
    EXPECT_EQ(obj.SetDebug(true, trace), 0);
    obj.SetPos(1500, 3000);
    // The trace keeps the first 20 characters of the statement, so this one ends at "select name,
    // value f". The one with accents has 14 characters, 18 bytes in UTF-8, and is written whole.
    obj.DisplayForm("main", nullptr, "select name, value from settings_table", delay);
    obj.DisplayForm("main", nullptr, "", delay);
    obj.DisplayForm("main", nullptr, "select ünïcödé", delay);
    obj.HideForm();  // the window never came up: no line
    // Switching the trace off writes no line of its own, and the DisplayForm after it leaves none,
    // so four lines remain: one for the switch and three for the positions.
    EXPECT_EQ(obj.SetDebug(false, trace), 0);
    obj.DisplayForm("main", nullptr, "select 2", delay);

    const auto lines = lines_of(trace);
    ASSERT_EQ(lines.size(), 4u);
    expect_debug_line(lines[0], "Cancel:Debug On;;;;;");
    expect_debug_line(lines[1],
                      "Cancel:DisplayForm:Pos;select name, value f top=1500 left=3000;;;;");
    expect_debug_line(lines[2], "Cancel:DisplayForm:Pos; top=1500 left=3000;;;;");
    expect_debug_line(lines[3], "Cancel:DisplayForm:Pos;select ünïcödé top=1500 left=3000;;;;");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("missing/trace.txt")));
}

// Under the file size limit the trace kept the part of the line that fitted,
// and the program's next line went on from that half.
TEST_F(cancel_component, a_debug_line_the_trace_cannot_take_leaves_it_as_it_was) {
    dbcancel_ref obj = create();
    ASSERT_TRUE(obj);
    const std::string trace = dir_.file("trace.txt");
    std::string old;
    for (int k = 0; k < 3; ++k) old += "2026-01-01 00:00:00;an earlier line;;;;;\r\n";
    test::write_file_bytes(trace, old);
    {
        // Room for a part of the next line only.
        const test::file_size_limit limit(old.size() + 10, true);
        ASSERT_TRUE(limit.set());
        EXPECT_EQ(obj.SetDebug(true, trace), 0);
        std::int16_t delay = 5;
        obj.DisplayForm("main", nullptr, "select 1", delay);
        obj.HideForm();
    }
    // The whole bytes are compared because lines_of would drop an unfinished tail and so hide the
    // very remnant this test looks for.
    EXPECT_EQ(test::read_file_bytes(trace), old);
}

TEST_F(cancel_component, abort_cancels_through_the_target_once_and_never_after_hideform) {
    const std::string trace = dir_.file("trace.txt");
    armed_statement s(0, "", trace);
    ASSERT_NE(s.form, nullptr);

    s.click_abort();
    EXPECT_EQ(s.stmt.cancels, 1);
    EXPECT_EQ(label_text(s.form, "Label3"), cancelled_text);
    EXPECT_TRUE(s.obj.IsCancelled());
    EXPECT_TRUE(s.obj.HideForm());
    EXPECT_EQ(s.stmt.releases, 1);

    // An Abort arriving after the statement was let go reaches nothing.
    s.form->findChild<QAction*>("mencan")->trigger();
    EXPECT_EQ(s.stmt.cancels, 1);
    EXPECT_EQ(label_text(s.form, "Label3"), idle_text);
    const auto lines = lines_of(trace);
    // Further lines may follow the abort, so only a minimum is asked for; lines[2] is the first
    // one after the two written while arming.
    ASSERT_GE(lines.size(), 3u);
    expect_debug_line(lines[2], "Cancel:AbortClick;;;;;");
}

TEST_F(cancel_component, abort_does_not_let_window_events_run_before_the_cancel) {
    armed_statement s;
    ASSERT_NE(s.form, nullptr);
    // The statement ends, and is let go, in the next round of events.
    bool hidden = false;
    // A zero timer fires only when events are processed. If the click handler ran events before
    // its cancel, HideForm would release the target first and the cancel would find no statement.
    // The form as context drops the timer if the window goes away.
    QTimer::singleShot(0, s.form, [&] {
        s.obj.HideForm();
        hidden = true;
    });
    s.click_abort();
    EXPECT_EQ(s.stmt.cancels, 1);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(eventually([&] { return hidden; }));
    EXPECT_EQ(s.stmt.releases, 1);
}

TEST_F(cancel_component, both_success_codes_of_the_cancel_count_as_cancelled) {
    struct outcome {
        int rc;
        bool cancelled;
        QString label;
    };
    // The label is "Cancel failed: " followed by the driver's text. The text for -1 starts with a
    // blank, hence two blanks in a row; for -2 the text is empty and the label ends in the blank.
    const std::vector<outcome> cases = {
        {0, true, cancelled_text},
        {1, true, cancelled_text},
        {-1, false, "Cancel failed:  HY000(7)connection is busy"},
        {-2, false, "Cancel failed: "},
    };
    for (const outcome& c : cases) {
        armed_statement s(c.rc, c.rc == -1 ? " HY000(7)connection is busy" : "");
        ASSERT_NE(s.form, nullptr);
        s.click_abort();
        EXPECT_EQ(label_text(s.form, "Label3"), c.label) << c.rc;
        // HideForm is how the caller learns the outcome: it returns true only for the codes 0 and
        // 1 of this table.
        EXPECT_EQ(s.obj.HideForm(), c.cancelled) << c.rc;
    }
}

TEST_F(cancel_component, the_window_comes_up_after_the_delay_or_goes_minimised) {
    const std::string trace = dir_.file("trace.txt");
    dbcancel_ref shown = create();
    dbcancel_ref minimised = create();
    ASSERT_TRUE(shown && minimised);
    shown.SetDebug(true, trace);
    minimised.SetStartMin(true);
    std::int16_t delay = 0;
    // The clock starts before the window is armed, so it can only read more than the true waiting
    // time. Below 2500 ms the 3 s delay therefore cannot have ended.
    QElapsedTimer since_armed;
    since_armed.start();
    shown.DisplayForm("PG main", nullptr, "select pg_sleep(30)", delay);
    minimised.DisplayForm("PG other", nullptr, "select pg_sleep(30)", delay);
    QWidget* form = window_of(shown);
    QWidget* tray_form = window_of(minimised);
    ASSERT_TRUE(form && tray_form);
    QTest::qWait(1000);
    // Still hidden inside the 3 s delay (on a loaded machine the wait may
    // already have run past it, which proves nothing either way).
    if (since_armed.elapsed() < 2500) {
        EXPECT_FALSE(form->isVisible());
    }

    EXPECT_TRUE(eventually([&] { return form->isVisible(); }));
    EXPECT_TRUE(eventually([&] { return !label_text(form, "panel2").isEmpty(); }));
    const QString elapsed = label_text(form, "panel2");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d secs$").match(elapsed).hasMatch())
        << elapsed.toStdString();
    // "3.05 secs" gives 3.05. A value of at least 3.0 on a window that has just come up shows that
    // the time counts from the arming, not from the moment it appears.
    EXPECT_GE(elapsed.section(' ', 0, 0).toDouble(), 3.0);
    EXPECT_EQ(label_text(form, "panel1"), "PG main");
    EXPECT_EQ(label_text(form, "Label3"), running_text);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Without a notification area (offscreen) the window goes minimised.
    EXPECT_TRUE(eventually([&] { return tray_form->isMinimized(); }));
    EXPECT_EQ(label_text(tray_form, "panel1"), "PG other");

    EXPECT_FALSE(shown.HideForm());
    EXPECT_FALSE(minimised.HideForm());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(tray_form->isVisible());
    const auto lines = lines_of(trace);
    // Only the first object had its trace switched on, so the second adds nothing. Here HideForm
    // does write a line, because this window had come up.
    ASSERT_EQ(lines.size(), 4u);
    expect_debug_line(lines[2], "Cancel:DisplayingForm;;;;;");
    expect_debug_line(lines[3], "Cancel:HideForm;;;;;");
}

// The window is wide enough for its title, and clicking a long text shows
// it whole in a tip: no modal box comes up over Abort.
TEST_F(cancel_component, the_title_fits_and_a_clicked_text_never_covers_abort) {
    armed_statement s;
    ASSERT_NE(s.form, nullptr);
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // The caption beside the icon and two buttons, each a title-bar square.
    const int square =
        std::max(s.form->style()->pixelMetric(QStyle::PM_TitleBarHeight), title.height() + 8);
    EXPECT_GE(s.form->width(), title.horizontalAdvance(s.form->windowTitle()) + 3 * square)
        << "square " << square;
    auto* label = s.form->findChild<QLabel*>("Label3");
    ASSERT_TRUE(label && label->text().size() > 30);
    s.form->show();
    QWidget* modal = nullptr;
    // A modal box opened by the click would block mouseClick in its own event loop. The timer
    // still fires in that loop, notes the box and closes it, so the test fails instead of hanging.
    QTimer::singleShot(200, [&modal] {
        modal = QApplication::activeModalWidget();
        if (modal) modal->close();
    });
    QTest::mouseClick(label, Qt::LeftButton);
    // The wait outlasts the 200 ms timer, so modal holds its answer before it is checked, and the
    // timer cannot write to it after the test has returned.
    QTest::qWait(300);
    EXPECT_EQ(modal, nullptr);
    EXPECT_EQ(label->toolTip(), label->text());
    EXPECT_TRUE(s.form->findChild<QPushButton*>("Command1")->isEnabled());
}

// A question box that comes up while the window shows ("Save changes?",
// "Do you still want to exit?") is never covered: the window steps aside,
// wherever on the screen the box stands.
TEST_F(cancel_component, a_question_box_is_never_covered) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct place {
        const char* name;
        QPoint box_at;
    };
    // The box is resized to 300 by 120: half of that centres it, and the full size puts it into
    // the bottom right corner, where the window has the least room to step aside.
    const place places[] = {{"centre", area.center() - QPoint(150, 60)},
                            {"top left", area.topLeft()},
                            {"bottom right", area.bottomRight() - QPoint(300, 120)}};
    for (const place& p : places) {
        SCOPED_TRACE(p.name);
        armed_statement s;
        ASSERT_NE(s.form, nullptr);
        ASSERT_TRUE(eventually([&] { return s.form->isVisible(); }));
        QMessageBox box(QMessageBox::Question, "VYX", "Save changes?",
                        QMessageBox::Yes | QMessageBox::No);
        // The box is application modal but opened with show(), not exec(), so the test keeps
        // control and can run events while the box stands.
        box.setWindowModality(Qt::ApplicationModal);
        box.resize(300, 120);
        box.move(p.box_at);
        box.show();
        // The window is put on the box's corner after the box is shown, so the two surely overlap
        // at the start and the window has to move by itself.
        s.form->move(box.frameGeometry().topLeft());
        EXPECT_TRUE(eventually(
            [&] { return !s.form->frameGeometry().intersects(box.frameGeometry()); }, 3000))
            << "cancel window at " << s.form->x() << "," << s.form->y();
        EXPECT_TRUE(area.contains(s.form->frameGeometry()));
        box.close();
    }
}

TEST_F(cancel_component, closing_the_window_does_not_cancel_and_drops_it_to_idle) {
    armed_statement s;
    ASSERT_NE(s.form, nullptr);
    s.form->show();
    // close() returns false when the window refuses the close event. The window stays up but lets
    // go of its running state: idle text, Abort disabled, and no cancel sent to the statement.
    EXPECT_FALSE(s.form->close());
    EXPECT_TRUE(s.form->isVisible());
    EXPECT_EQ(s.stmt.cancels, 0);
    EXPECT_EQ(label_text(s.form, "Label3"), idle_text);
    EXPECT_FALSE(s.form->findChild<QPushButton*>("Command1")->isEnabled());
    EXPECT_FALSE(s.obj.HideForm());
    EXPECT_FALSE(s.form->isVisible());
}

TEST_F(cancel_component, the_window_returns_where_the_user_left_it) {
    dbcancel_ref obj = create();
    ASSERT_TRUE(obj);
    obj.SetPos(1500, 3000);
    std::int16_t delay = 3;
    obj.DisplayForm("main", nullptr, "select 1", delay);
    QWidget* form = window_of(obj);
    ASSERT_NE(form, nullptr);
    // There are 1440 twips to an inch. At 96 dots per inch tpp is 15, so a left of 3000 and a top
    // of 1500 become the point (200, 100).
    const double tpp = 1440.0 / form->screen()->logicalDotsPerInchY();
    const auto px = [&](int twips) { return static_cast<int>(std::lround(twips / tpp)); };
    EXPECT_EQ(form->pos(), QPoint(px(3000), px(1500)));

    form->move(240, 130);  // where the user dragged it
    // HideForm is the call that saves the window's place. At 15 twips per pixel, 240 and 130
    // become 3600 and 1950, and the next DisplayForm turns them back into the same pixels.
    obj.HideForm();
    EXPECT_EQ(obj.getLeft(), std::lround(240 * tpp));
    EXPECT_EQ(obj.getTop(), std::lround(130 * tpp));
    // The second statement finds it there.
    obj.DisplayForm("main", nullptr, "select 2", delay);
    EXPECT_EQ(form->pos(), QPoint(240, 130));

    // Left beyond the top-left of the screen: not remembered.
    form->move(-60, 130);
    obj.HideForm();
    EXPECT_EQ(obj.getLeft(), std::lround(240 * tpp));

    // A zero in the saved position: the window keeps its own place.
    obj.SetPos(0, 4500);
    form->move(50, 60);
    obj.DisplayForm("main", nullptr, "select 3", delay);
    EXPECT_EQ(form->pos(), QPoint(50, 60));
    obj.HideForm();
}

TEST_F(cancel_component, objects_come_only_by_progid_on_the_gui_thread) {
    auto can_unload = library().entry<vyx_can_unload_now_fn>(can_unload_now_entry);
    ASSERT_NE(can_unload, nullptr);
    // The count covers the whole process, so this holds only if earlier tests have let go of their
    // objects. A test that kept one in a static would break it.
    EXPECT_EQ(can_unload(), 1);
    EXPECT_FALSE(create("VYXCancel.Other"));
    // The pointer starts as non-null so that the null below can come only from the component's
    // refusal, not from a thread that never stored a result.
    void* from_worker = reinterpret_cast<void*>(1);
    std::thread([&] {
        from_worker = library().entry<vyx_create_object_fn>(create_object_entry)(dbcancel_progid);
    }).join();
    EXPECT_EQ(from_worker, nullptr);
    {
        armed_statement s;
        ASSERT_TRUE(s.obj);
        EXPECT_EQ(can_unload(), 0);
        s.obj.reset();  // ending the object lets go of the target
        EXPECT_EQ(s.stmt.releases, 1);
    }
    EXPECT_EQ(can_unload(), 1);
}

class cancel_registration : public test::settings_test {};

TEST_F(cancel_registration, register_writes_the_components_file_and_unregister_removes_it) {
    test_host h;
    scoped_host installed(h);
    const std::string file = components_file_path();
    // The folder must exist before the file can be written into it.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A section of another component stands in the file beforehand, to show at the end that
    // removing ours leaves it alone.
    test::write_file_bytes(file, "[Other.Component]\nServer=/opt/other.so\n");

    RegisterComponent(VYX_CANCEL_LIBRARY, 0, true);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0], std::string("Register of ") + VYX_CANCEL_LIBRARY + " successful ");
    std::string server, class_id, description, typelib, version;
    get_ocx_info(dbcancel_progid, server, class_id, description, typelib, version);
    EXPECT_EQ(server, VYX_CANCEL_LIBRARY);
    EXPECT_FALSE(class_id.empty());
    EXPECT_FALSE(description.empty());
    EXPECT_FALSE(typelib.empty());
    // Registering again replaces the section.
    RegisterComponent(VYX_CANCEL_LIBRARY, 0, false);
    platform::ini_file f;
    std::string error;
    ASSERT_TRUE(f.load(file, error));
    // Two registrations leave five keys, so the second one added none to the section.
    EXPECT_EQ(f.keys(dbcancel_progid).size(), 5u);

    // The second argument chooses the direction: 0 writes the section, 1 removes it.
    RegisterComponent(VYX_CANCEL_LIBRARY, 1, false);
    ASSERT_TRUE(f.load(file, error));
    EXPECT_TRUE(f.keys(dbcancel_progid).empty());
    ASSERT_TRUE(f.get("Other.Component", "Server"));
    EXPECT_EQ(f.get("Other.Component", "Server")->text, "/opt/other.so");
}

}  // namespace
}  // namespace vyx

int main(int argc, char** argv) {
    // The application must exist before any widget, and the thread that builds it becomes the GUI
    // thread on which the component agrees to create objects. Qt takes its own options out of argv
    // first, and gtest then reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
