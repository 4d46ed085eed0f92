#pragma once
// The admin windows as a user meets them: connection 1 signed on with the
// shipped profiles and admin definitions (copied into a profile folder of
// the test's own, as start-up does), windows opened as the explorer opens
// them, and the database's own client judging what they made.
#include <gtest/gtest.h>

#include <QPointer>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table_window.h"
#include "admin/admin_window_open.h"
#include "admin_fixture.h"
#include "connect/profile_files.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/state.h"
#include "odbc/parameters.h"
#include "profile_walk.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "support/native_client.h"
#include "window_kit/window_utils.h"

namespace vyx::test {

// The admin windows a test opens, and the messages they show, closed and
// forgotten after each test.
class admin_windows_test : public admin_db_test {
  protected:
    // Keeps the messages the windows show and lets the explorer's actions
    // open object windows.
    void watch_windows() {
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
        register_admin_object_window();
    }
    // Closes the windows (and the Run window) the test opened.
    void close_windows() {
        for (auto& w : windows)
            if (w) delete w.data();
        windows.clear();
        if (run_window* log = run_window::instance(false)) delete log;
    }
    void TearDown() override {
        close_windows();
        for (const char* kind : {"sing", "index", "pk", "fk"}) adm_register_window(kind, nullptr);
        set_adm_object_picker(nullptr);
        set_msgbox_viewer(nullptr);
        admin_db_test::TearDown();
    }
    static void set_text(admin_object_window* w, const std::string& text) {
        ASSERT_TRUE(w->editor());
        w->editor()->selectAll();
        w->editor()->replaceSelectedText(QString::fromStdString(text));
    }
    std::string last_shown() const { return shown.empty() ? "" : shown.back(); }

    std::vector<std::string> shown;
    std::vector<QPointer<QWidget>> windows;
};

class admin_user_windows : public admin_windows_test {
  protected:
    // Signs connection 1 on to conn_str under the data source name dsn.
    void sign_on_as_user(const std::string& conn_str, const std::string& dsn) {
        db = conn_str;
        const char* data = std::getenv("VYX_DATA");
        ASSERT_TRUE(data);
        ini_dir = dir_.path();
        adm_copy_shipped_files(data, profile_dir());
        ASSERT_EQ(sign_on_with_profile(1, db, dsn), "");
        adm_ensure_loaded(1);
        watch_windows();
    }
    // An action's window as the explorer opens it: the schema left empty
    // (the connection's own) unless given, the object's name, and the list's
    // hidden id (an index's or a trigger's table). A MariaDB user comes as
    // the explorer passes it: the user in the schema, the host in the name.
    template <class W>
    W* open(const std::string& key, const std::string& caption, const std::string& mode,
            const std::string& name, const std::string& name_id = "",
            const std::string& schema = "") {
        auto* w = new W;
        windows.emplace_back(w);
        adm_pass_values pass;
        pass[0] = schema;
        pass[1] = name;
        pass[2] = name;
        pass[4] = name_id;
        const int a = action(1, key, caption);
        EXPECT_GT(a, 0) << caption;
        if constexpr (std::is_same_v<W, admin_table_window>)
            EXPECT_TRUE(w->setvars(conns[1].profile_group, 1, a, pass, mode, key));
        else
            EXPECT_TRUE(w->setvars(conns[1].profile_group, 1, a, pass, mode, "object",
                                   adm_entry(conns[1].profile_group, a).window_type, nullptr));
        w->show();
        return w;
    }
    static void enter(admin_object_window* w, const std::string& id, const std::string& value) {
        const int k = adm_find_parm(w->object(), id, 0);
        ASSERT_GT(k, 0) << id;
        w->set_value(k, value);
    }
    // What the database's own client prints.
    std::string native(const std::string& sql) { return native_query(db, sql); }
    // Drops through the drop window: its title names the drop, No keeps the
    // object, Yes drops it; nothing is asked to be entered. count_sql
    // counts the object.
    void drop_through_window(const std::string& key, const std::string& caption,
                             const std::string& name, const std::string& title,
                             const std::string& count_sql, const std::string& name_id = "",
                             const std::string& schema = "") {
        SCOPED_TRACE(caption);
        auto* d = open<admin_object_window>(key, caption, "oth", name, name_id, schema);
        EXPECT_EQ(d->windowTitle().toStdString(), conns[1].conn_name + " - " + title);
        host_.transcript.clear();
        host_.answers.push_back(msg_answer::no);
        d->run();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].rfind("Do you really want to drop ", 0), 0u) << messages()[0];
        EXPECT_EQ(native(count_sql), "1\n");
        host_.answers.push_back(msg_answer::yes);
        d->run();
        EXPECT_EQ(messages().size(), 2u) << messages().back();
        EXPECT_EQ(native(count_sql), "0\n");
    }
    std::string db;
};

}  // namespace vyx::test
