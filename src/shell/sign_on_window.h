#pragma once
// The sign-on window "Database Signon": choose a data source (all of them,
// with filters), a recent connection, or a driver and connection string
// (Direct Connect); give user id and password and sign on into the slot the
// opener put into dbnum. A successful sign-on closes the window; while one
// waits for its server the Close button reads Cancel and stops it.
//
// Set dbnum, call load, then show modally. UI thread only.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/signon_rules.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

class sign_on_window : public QDialog {
    Q_OBJECT
  public:
    explicit sign_on_window(QWidget* parent = nullptr);

    // The connection slot the sign-on fills.
    std::int16_t dbnum = 0;

    // The load: settings, data sources, the recent list, the flags.
    void load();
    void do_caption();
    void do_filter(std::string filtername, std::string filterdriver);
    void save_datasources();
    void load_recent();
    void set_recent(int selected_item);
    void showform(bool bigmode);
    void set_pwd_msg();
    void set_fprec2_buttons(bool showall);
    void optstype_click(int index);
    void menref();
    // "Sign On" (and the double clicks).
    void signon();
    void purge();

    // Handlers, callable by tests.
    void comconfig_click(int index);
    void comdesc_click();
    void compurge_click();
    void comset_click();
    void chkconn_click();
    void lstdriver_click();
    void lvdbs_itemclick();
    void lvrecent_itemclick();
    void manage_data_sources();
    void create_demo();

    // Controls.
    QButtonGroup* optstype;
    QLabel* lbltsys;
    QGroupBox* fpdb;
    QTreeWidget* lvdbs;
    QLineEdit* txtfilter;
    QComboBox* cmbtype;
    QWidget* fpnew;
    QGroupBox* fprec;
    QTreeWidget* lvrecent;
    QCheckBox* chkconn;
    QWidget* fprec2;
    QPushButton* comconfig[4];
    QPushButton* comman[2];
    QPushButton* comdesc;
    QPushButton* compurge;
    QGroupBox* fpconn;
    QLineEdit* txtname;
    QListWidget* lstdriver;
    QLineEdit* txtconn;
    QLineEdit* txtfname;
    QPushButton* comsel;
    QLabel* lblsign;
    QGroupBox* fpsign;
    QLineEdit* txtsys;
    QLabel* lbldirect;
    QLineEdit* txtuid;
    QLineEdit* txtpass;
    QCheckBox* chkrpass;
    QPushButton* comoptions;
    QLabel* lblmore;
    QGroupBox* fpmore;
    QCheckBox* chkpass;
    QCheckBox* chkprompt;
    QCheckBox* chkprompt2;
    QCheckBox* chkshowpw;
    QLineEdit* txtdbs;
    QCheckBox* chkdbs;
    QComboBox* cmboracleuser;
    QLineEdit* txtrecent;
    QPushButton* comset;
    QPushButton* comsign;
    QPushButton* comexit;
    QStatusBar* statmsg;
    QMenu* mendemo;

    // The encrypted password behind "--Pwd hidden--" (the password box's tag),
    // and the name of the entry it was saved with.
    std::string pass_tag, pass_owner;
    bool pwd_expired = false;

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    // Closing: writes the recent list, the filters and the window's place.
    void done(int result) override;

  private:
    void build();
    void build_menus(QWidget* bar_owner);
    QWidget* build_all_frame();
    QWidget* build_recent_frame();
    QWidget* build_direct_frame();
    QWidget* build_signon_frame();
    QWidget* build_more_frame();
    void activate();
    void status(const std::string& text);
    signon_form read_form() const;
    // Height of the Advanced Options panel with its heading, in pixels.
    int panel_delta() const;
    // Resizes to the wanted height, kept between the layout's minimum and
    // the screen's height, and moves the window up onto the screen.
    void fit_height(int wanted);
    void pass_changed();
    // Typing into the box that shows a saved password replaces it: the box
    // holds what was typed, without the hidden-password text.
    void pass_edited(const QString& text);
    // The user id, password, No Password and Save Password of the entry's
    // saved sign-on.
    void show_saved_signon(const recent_fields& f);
    // The chosen data source's own saved sign-on (see fields_for_source).
    void show_source_signon(const std::string& dsn);

    std::string flags_text;
    std::string default_db;
    std::int16_t save_pw_flag = 0;
    std::string file_kind;
    bool show_odbc_buttons = true;
    bool advanced_shown = false;
    // The height before Advanced >> grew the window: << goes back to it.
    int closed_height_ = 0;
    std::vector<std::string> ds_names, ds_drivers;
    bool loading_ = false;
    bool unloaded_ = false;
    // The password box shows a saved password: the next edit replaces it.
    bool showing_saved_ = false;
    // A sign-on waits for its server; Close (then named Cancel) asks it to
    // stop.
    bool signing_on_ = false;
    bool cancel_asked_ = false;
    // Marks the window as waiting for the server while it lives.
    class awaiting_server {
      public:
        explicit awaiting_server(sign_on_window& w);
        ~awaiting_server();
        awaiting_server(const awaiting_server&) = delete;
        awaiting_server& operator=(const awaiting_server&) = delete;

      private:
        sign_on_window& w_;
    };
};

}  // namespace vyx
