#pragma once
// "Export Options": chooses every option of export_opts before a result or
// a grid is written, and answers whether Run confirmed the export (once its
// checks pass). The window writes no export itself; the caller starts its
// own sequence of exports on a confirmed answer.
//
// UI thread only.
#include <QDialog>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

class export_options_dialog : public QDialog {
    Q_OBJECT
  public:
    export_options_dialog(QWidget* parent, int dbnum, const std::string& sql,
                          const std::string& tname, const std::string& queryname,
                          std::vector<std::string> col_names);

    void set_options();
    std::string check_info();
    void nodeclick(const std::string& key);
    void load_style_info(int index);

    QTreeWidget* tv;
    QTabWidget* tabs;
    QLineEdit *txtfile, *txtlimit, *txtdelim, *txtstring, *txtctl, *txtmaxlen, *txtsheet,
        *txtstartrow, *txtstartcol, *txtxlpwd, *txtxdtd, *txtblob, *txtlobdir, *txtlobprefix,
        *txtbefore, *txtafter;
    QCheckBox *chkheader, *chkfilemode, *chkreplace, *chknew, *chktunicode, *chklobs, *chkdelim,
        *chkrem[2], *chkfdelim, *chkcontrol, *chkcol, *chktdate, *chkxstart, *chkfastmode,
        *chkxgendtd, *chkdate;
    QRadioButton *optnull[3], *optdel[3];
    QComboBox *txttname, *cmbinsertdelim, *cmbxmlf;
    QPushButton *comhcol, *comcol, *comrun, *comcancel;
    std::map<std::string, QGroupBox*> pages;
    // HTML Options page.
    QLineEdit *txthborder, *txthpadding, *txthspacing, *txttitle, *txthstyle, *txthfont, *txthsize,
        *txthcolor[2], *txthexample;
    QRadioButton* optstyle[3];
    QGroupBox* frmstyles;
    QComboBox *lsthstyle, *cmbhalign;
    QCheckBox *chkhbold, *chkhital;

  private:
    void build();
    QWidget* build_html_page();
    void file_changed(const QString& text);
    void set_filemode_enabled(const std::string& ext);
    void set_blob_enabled(bool on);
    void set_styletype(int n);
    void show_html_example();
    void choose_font();
    void choose_colour(int i);
    void customize(bool header);
    void run();
    std::optional<std::string> choose_spec_file(bool save);
    void open_spec();
    void save_spec();
    void view_spec();
    void fast_script();

    int dbnum_;
    std::string sql_, tname_, queryname_;
    std::vector<std::string> cols_;
    std::string remembered_;
    std::string current_key_ = "del";
    bool loading_ = false, switching_ = false;
    int style_ = 0;
};

// Shows the window modally; true when Run confirmed the export (the options
// are then in export_opts, which are otherwise left as they were).
bool open_export_options(QWidget* owner, int dbnum, const std::string& sql,
                         const std::string& tname, const std::string& queryname,
                         const std::vector<std::string>& col_names);

}  // namespace vyx
