/*
 * Supplies icons by a short text key from a fixed table, which lists for each key the theme names
 * to try and a standard Qt icon to fall back on. index() maps keys to table rows; cached() finds
 * the row there, lets load() choose the icon on the first request and keeps the outcome, which
 * icon() and has_own_picture() both read. Table, index and cache are function-local statics, so
 * image_store objects hold no state of their own. use_program_icon_theme() has to run before the
 * first picture is asked for, because a choice once cached is not made again.
 */
#include "window_kit/image_store.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <cstdlib>
#include <map>

namespace vyx {
namespace {

// Theme names tried in order, then a standard icon of the style.
struct picture {
    // Matched exactly, case included: "table" and "Table" are two rows with different theme names.
    const char* key;
    // A later name counts only when the theme lacks all those before it, so specific names belong
    // ahead of general ones: "sql" tries application-sql and text-x-sql before it settles for
    // text-x-generic.
    std::vector<const char*> names;
    // Just an enum value; the style is asked for the icon itself in load(). The table can
    // therefore be built, and has() and keys() answered, without touching QApplication.
    QStyle::StandardPixmap fallback;
};

using SP = QStyle::StandardPixmap;

// Handed out by const reference because index() keeps pointers to the rows: they stay valid only
// as long as the vector is neither copied, changed nor moved.
const std::vector<picture>& pictures() {
    // Built on the first call and kept until the process ends. One new row here is enough to add a
    // picture, since the index, has() and keys() are all derived from this table. Each key should
    // appear once; of two rows with the same key, index() would use the first.
    static const std::vector<picture> table = {
        {"vyx", {"network-server-database", "server-database"}, SP::SP_DriveNetIcon},
        {"dbs", {"network-server-database", "server-database"}, SP::SP_DriveNetIcon},
        {"sql", {"application-sql", "text-x-sql", "text-x-generic"}, SP::SP_FileIcon},
        {"query", {"code-context", "view-form"}, SP::SP_FileDialogContentsView},
        {"sysmon", {"utilities-system-monitor", "office-chart-line"}, SP::SP_ComputerIcon},
        {"oradbms", {"dialog-messages", "text-x-log"}, SP::SP_MessageBoxInformation},
        {"table", {"insert-table", "view-form-table"}, SP::SP_FileDialogDetailedView},
        {"conn", {"network-connect", "network-server-database"}, SP::SP_DriveNetIcon},
        {"help", {"help-contents"}, SP::SP_DialogHelpButton},
        {"info", {"help-about"}, SP::SP_MessageBoxInformation},
        {"group", {"system-users", "user-group-properties"}, SP::SP_DirIcon},
        {"cascade", {"window-duplicate"}, SP::SP_TitleBarNormalButton},
        {"tileh", {"view-split-top-bottom"}, SP::SP_ToolBarVerticalExtensionButton},
        {"tilev", {"view-split-left-right"}, SP::SP_ToolBarHorizontalExtensionButton},
        {"grd", {"document-export-table", "x-office-spreadsheet"}, SP::SP_FileIcon},
        {"unknown", {"unknown", "dialog-question"}, SP::SP_MessageBoxQuestion},
        {"alter", {"document-edit", "edit-entry"}, SP::SP_FileDialogInfoView},
        {"anal", {"view-statistics", "office-chart-bar"}, SP::SP_FileDialogInfoView},
        {"analcol", {"office-chart-bar", "view-statistics"}, SP::SP_FileDialogInfoView},
        {"appl", {"applications-other"}, SP::SP_DesktopIcon},
        {"assistant", {"tools-wizard", "help-hint"}, SP::SP_DialogHelpButton},
        {"back", {"go-previous"}, SP::SP_ArrowBack},
        {"book", {"bookmark-new"}, SP::SP_DialogApplyButton},
        {"booknext", {"go-down-search", "go-down"}, SP::SP_ArrowDown},
        {"bookprev", {"go-up-search", "go-up"}, SP::SP_ArrowUp},
        {"brak", {"code-context", "format-text-code"}, SP::SP_ArrowRight},
        {"braksel", {"edit-select-text", "edit-select-all"}, SP::SP_ArrowRight},
        {"bufferpool", {"media-flash-memory-stick", "drive-harddisk"}, SP::SP_DriveHDIcon},
        {"cancel", {"edit-clear", "edit-delete"}, SP::SP_DialogCancelButton},
        {"closed", {"folder"}, SP::SP_DirClosedIcon},
        {"closequery", {"document-close", "window-close"}, SP::SP_DialogCloseButton},
        {"collapse", {"collapse-all", "go-up"}, SP::SP_ArrowUp},
        {"commb", {"edit-comment", "format-text-blockquote"}, SP::SP_FileIcon},
        {"comment", {"format-text-blockquote", "edit-comment"}, SP::SP_FileIcon},
        {"commit", {"dialog-ok-apply", "dialog-ok"}, SP::SP_DialogApplyButton},
        // The marks of the object compare's results.
        {"OK", {"dialog-ok-apply", "dialog-ok"}, SP::SP_DialogApplyButton},
        {"cross", {"dialog-cancel", "window-close"}, SP::SP_DialogCancelButton},
        {"point", {"media-record", "emblem-important"}, SP::SP_MessageBoxInformation},
        {"zero", {"dialog-information", "help-about"}, SP::SP_MessageBoxInformation},
        {"compare",
         {"kompare", "document-compare", "view-split-left-right"},
         SP::SP_FileDialogDetailedView},
        {"config", {"configure"}, SP::SP_FileDialogInfoView},
        {"copy", {"edit-copy"}, SP::SP_FileIcon},
        {"cut", {"edit-cut"}, SP::SP_FileIcon},
        {"datacomp", {"document-compare", "view-split-left-right"}, SP::SP_FileDialogDetailedView},
        {"db2", {"utilities-terminal", "system-run"}, SP::SP_ComputerIcon},
        {"dbslist", {"network-server-database"}, SP::SP_DriveNetIcon},
        {"ddl", {"text-x-sql", "application-sql", "document-new"}, SP::SP_FileIcon},
        {"dirnew", {"folder-new"}, SP::SP_FileDialogNewFolder},
        {"dirup", {"go-parent-folder", "go-up"}, SP::SP_FileDialogToParent},
        {"distinct", {"view-filter", "format-list-unordered"}, SP::SP_FileDialogListView},
        {"down", {"go-down"}, SP::SP_ArrowDown},
        {"dupcol", {"edit-duplicate", "edit-copy"}, SP::SP_FileIcon},
        {"edit", {"document-edit", "edit-entry"}, SP::SP_FileDialogInfoView},
        {"editfile", {"document-edit", "accessories-text-editor"}, SP::SP_FileIcon},
        {"expand", {"expand-all", "go-down"}, SP::SP_ArrowDown},
        {"explorer", {"view-list-tree", "folder-open"}, SP::SP_DirOpenIcon},
        {"export", {"document-export"}, SP::SP_DialogSaveButton},
        {"fav", {"favorites", "bookmarks"}, SP::SP_DirLinkIcon},
        {"favadd", {"bookmark-new", "list-add"}, SP::SP_DirLinkIcon},
        {"favaddm", {"bookmark-add-folder", "list-add"}, SP::SP_DirLinkIcon},
        {"favdel", {"bookmark-remove", "list-remove"}, SP::SP_TrashIcon},
        {"favorg", {"bookmarks-organize", "bookmarks"}, SP::SP_DirLinkIcon},
        {"find", {"edit-find"}, SP::SP_FileDialogContentsView},
        {"findnext", {"go-down-search", "edit-find"}, SP::SP_ArrowDown},
        {"first", {"go-first"}, SP::SP_MediaSkipBackward},
        {"fontbig", {"format-font-size-more", "zoom-in"}, SP::SP_ArrowUp},
        {"fontsmall", {"format-font-size-less", "zoom-out"}, SP::SP_ArrowDown},
        {"format", {"format-justify-left", "format-indent-more"}, SP::SP_FileIcon},
        {"formgrid", {"view-form", "view-list-details"}, SP::SP_FileDialogDetailedView},
        {"forward", {"go-next"}, SP::SP_ArrowForward},
        {"getvals", {"view-list-text", "format-list-unordered"}, SP::SP_FileDialogListView},
        {"goto", {"go-jump"}, SP::SP_ArrowRight},
        {"gridmid", {"view-split-left-right"}, SP::SP_FileDialogDetailedView},
        {"gridright", {"view-right-new", "view-split-left-right"}, SP::SP_FileDialogDetailedView},
        {"groupbar", {"view-group", "object-group"}, SP::SP_FileDialogListView},
        {"hex", {"application-octet-stream", "code-variable"}, SP::SP_FileIcon},
        {"history", {"view-history", "deep-history"}, SP::SP_BrowserReload},
        {"home", {"go-home"}, SP::SP_DirHomeIcon},
        {"homeset", {"go-home-large", "go-home"}, SP::SP_DirHomeIcon},
        {"iconview", {"view-list-icons"}, SP::SP_FileDialogListView},
        {"key", {"database-change-key", "dialog-password"}, SP::SP_DialogApplyButton},
        {"last", {"go-last"}, SP::SP_MediaSkipForward},
        {"layout", {"view-grid", "cell_layout"}, SP::SP_FileDialogDetailedView},
        {"left", {"go-previous"}, SP::SP_ArrowLeft},
        {"link", {"insert-link"}, SP::SP_DirLinkIcon},
        {"listview", {"view-list-details"}, SP::SP_FileDialogListView},
        {"load", {"document-import"}, SP::SP_DialogOpenButton},
        {"lock", {"object-locked", "emblem-locked"}, SP::SP_DialogApplyButton},
        {"more", {"go-bottom", "go-down-skip"}, SP::SP_ArrowDown},
        {"newtab", {"insert-table", "list-add"}, SP::SP_FileDialogNewFolder},
        {"newtabs", {"insert-table-row", "list-add"}, SP::SP_FileDialogNewFolder},
        {"nonprop", {"format-text-code", "font"}, SP::SP_FileIcon},
        {"nowrap", {"format-justify-left"}, SP::SP_FileIcon},
        {"open", {"document-open"}, SP::SP_DialogOpenButton},
        {"opened", {"folder-open"}, SP::SP_DirOpenIcon},
        {"other", {"view-more-symbolic", "applications-other"}, SP::SP_FileIcon},
        {"paste", {"edit-paste"}, SP::SP_FileIcon},
        {"pivot", {"transform-rotate", "object-rotate-right"}, SP::SP_BrowserReload},
        {"print", {"document-print"}, SP::SP_FileIcon},
        {"prop", {"document-properties", "configure"}, SP::SP_FileDialogInfoView},
        {"quote", {"format-text-blockquote"}, SP::SP_FileIcon},
        {"reconn", {"view-refresh", "network-connect"}, SP::SP_BrowserReload},
        {"redo", {"edit-redo"}, SP::SP_ArrowForward},
        {"refresh", {"view-refresh"}, SP::SP_BrowserReload},
        {"rename", {"edit-rename"}, SP::SP_FileIcon},
        {"replace", {"edit-find-replace"}, SP::SP_FileDialogContentsView},
        {"reset", {"edit-undo-archive", "view-refresh"}, SP::SP_BrowserReload},
        {"right", {"go-next"}, SP::SP_ArrowRight},
        {"rollback", {"edit-undo", "dialog-cancel"}, SP::SP_DialogCancelButton},
        {"rowdel", {"edit-table-delete-row", "list-remove"}, SP::SP_TrashIcon},
        {"rowdisp", {"view-form", "document-properties"}, SP::SP_FileDialogInfoView},
        {"rowdup", {"edit-table-insert-row-below", "edit-copy"}, SP::SP_FileIcon},
        {"rownew", {"edit-table-insert-row-above", "list-add"}, SP::SP_FileDialogNewFolder},
        {"rownum", {"format-list-ordered"}, SP::SP_FileDialogListView},
        {"rowupd", {"document-save", "dialog-ok-apply"}, SP::SP_DialogSaveButton},
        {"run", {"media-playback-start", "system-run"}, SP::SP_MediaPlay},
        {"save", {"document-save"}, SP::SP_DialogSaveButton},
        {"search", {"system-search", "edit-find"}, SP::SP_FileDialogContentsView},
        {"security", {"object-locked", "security-high"}, SP::SP_DialogApplyButton},
        {"selcurrent", {"edit-select-all"}, SP::SP_FileIcon},
        {"sort", {"view-sort-ascending", "view-sort"}, SP::SP_ArrowUp},
        {"sqla", {"application-sql", "text-x-sql"}, SP::SP_FileIcon},
        {"squery", {"document-open-recent", "document-open"}, SP::SP_DialogOpenButton},
        {"stop", {"process-stop", "media-playback-stop"}, SP::SP_BrowserStop},
        {"sum", {"gnumeric-autosum", "black_sum"}, SP::SP_FileDialogInfoView},
        {"tablespace", {"drive-harddisk", "folder-database"}, SP::SP_DriveHDIcon},
        {"text", {"document-edit", "text-x-generic"}, SP::SP_FileIcon},
        {"tools", {"tools", "configure"}, SP::SP_FileDialogInfoView},
        {"totals", {"gnumeric-autosum", "view-statistics"}, SP::SP_FileDialogInfoView},
        {"trans", {"chronometer-start", "media-record"}, SP::SP_MediaPlay},
        {"twocolor", {"color-management", "format-fill-color"}, SP::SP_FileIcon},
        {"uncommb", {"delete-comment", "edit-comment"}, SP::SP_FileIcon},
        {"uncomment", {"format-text-code", "edit-clear"}, SP::SP_FileIcon},
        {"undo", {"edit-undo"}, SP::SP_ArrowBack},
        {"unfind", {"edit-clear", "view-filter"}, SP::SP_DialogResetButton},
        {"unformat", {"format-justify-fill"}, SP::SP_FileIcon},
        {"up", {"go-up"}, SP::SP_ArrowUp},
        {"varwidth", {"gnumeric-row-size", "zoom-fit-height"}, SP::SP_FileIcon},
        {"viewg", {"view-grid", "insert-table"}, SP::SP_FileDialogDetailedView},
        {"viewl", {"view-list-details", "view-split-top-bottom"}, SP::SP_FileDialogListView},
        {"wrap", {"format-text-wrap", "text-wrap"}, SP::SP_FileIcon},
        // The pictures of database objects, keyed by the object types'
        // names as the DBMS profiles give them.
        {"Database", {"server-database", "network-server-database"}, SP::SP_DriveNetIcon},
        {"Schema", {"folder-database", "folder"}, SP::SP_DirIcon},
        {"Table", {"table", "insert-table"}, SP::SP_FileDialogDetailedView},
        {"System Table", {"table", "insert-table"}, SP::SP_FileDialogDetailedView},
        {"tabview", {"table", "insert-table"}, SP::SP_FileDialogDetailedView},
        {"View", {"view-list-details", "document-preview"}, SP::SP_FileDialogListView},
        {"Synonym", {"edit-link", "insert-link"}, SP::SP_FileLinkIcon},
        {"Index", {"view-sort-ascending"}, SP::SP_ArrowUp},
        {"Trigger", {"run-build", "system-run"}, SP::SP_MediaPlay},
        {"Sequence", {"format-list-ordered"}, SP::SP_FileIcon},
        {"Function", {"code-function"}, SP::SP_FileIcon},
        {"Procedure", {"code-block", "code-function"}, SP::SP_FileIcon},
        {"Role", {"system-users", "user-identity"}, SP::SP_DirHomeIcon},
        {"User", {"user-identity", "system-users"}, SP::SP_DirHomeIcon},
    };
    return table;
}

// Gives lookups by key without walking the table's more than one hundred rows. The map is ordered
// by the bytes of the key, so capitals come before small letters.
const std::map<std::string, const picture*>& index() {
    static const std::map<std::string, const picture*> map = [] {
        std::map<std::string, const picture*> m;
        // emplace leaves an entry that is already there alone, which is why the first of two equal
        // keys wins. The stored address points into the static table; that table is complete
        // before this map is, so it is also destroyed after it and the pointers do not dangle at
        // exit.
        for (const picture& p : pictures()) m.emplace(p.key, &p);
        return m;
    }();
    return map;
}

// The outcome of one search by load(): the icon, together with where it came from.
struct loaded_picture {
    QIcon icon;
    bool own = false;
};

// Takes the first name the current theme can supply. For "cascade" the only name is
// window-duplicate; if the theme has no such icon, the result is the style's
// SP_TitleBarNormalButton with own false. The fallback comes from the application's style, so a
// QApplication must exist by the time a picture is loaded.
loaded_picture load(const picture& p) {
    for (const char* name : p.names) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        // A name the theme lacks gives a null icon, not an error. Without this test the first name
        // would be returned whether found or not, and neither the other names nor the fallback
        // would get their turn.
        if (!icon.isNull()) return {icon, true};
    }
    return {QApplication::style()->standardIcon(p.fallback), false};
}

// Returns null for a key the table does not have, otherwise a pointer to the entry kept in the
// cache. Entries of a std::map stay in place when others are added and nothing is removed here, so
// the pointer remains good after later calls. The cache is filled without a lock, which is one
// reason to stay on the UI thread.
const loaded_picture* cached(const std::string& key) {
    static std::map<std::string, loaded_picture> cache;
    auto it = index().find(key);
    // Unknown keys leave before the cache is touched, so it cannot grow beyond one entry for each
    // key of the table.
    if (it == index().end()) return nullptr;
    auto c = cache.find(key);
    if (c != cache.end()) return &c->second;
    // Reached once for each key. The address taken is that of the entry inside the map, not of the
    // temporary that load() returned.
    return &cache.emplace(key, load(*it->second)).first->second;
}

}  // namespace

// Adds the icons folder of each data directory to Qt's search paths and then selects the theme.
// With XDG_DATA_DIRS set to /opt/share:/usr/share, the folders /opt/share/icons and
// /usr/share/icons are added.
void use_program_icon_theme() {
    // Starting from Qt's present list keeps the paths already known, and keeps them ahead of those
    // appended below.
    QStringList paths = QIcon::themeSearchPaths();
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset variable and an empty one are treated alike: both give the two default directories
    // of the XDG base directory standard. The pointer is tested before it is dereferenced, as
    // getenv returns null for an unset variable.
    const QString list =
        QString::fromLocal8Bit(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    // Empty parts are skipped because a doubled or trailing colon would otherwise add /icons at
    // the root of the file system. A folder already listed is not added again, so a second call
    // leaves the list as it is.
    for (const QString& dir : list.split(':', Qt::SkipEmptyParts))
        if (!paths.contains(dir + "/icons")) paths << dir + "/icons";
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName("breeze");
}

// Answers from the table alone and loads nothing. A key counts as present even when the theme has
// none of its names and only the fallback can be shown.
bool image_store::has(const std::string& key) const {
    return index().count(key) != 0;
}

// The first request for a key does the theme search; later ones return the cached icon. QIcon
// shares its data between copies, so returning it by value is cheap.
QIcon image_store::icon(const std::string& key) const {
    const loaded_picture* p = cached(key);
    return p ? p->icon : QIcon();
}

// Loads the picture on first use, as icon() does. False covers two cases, a fallback icon and a
// key the store lacks; a caller that must tell them apart asks has() as well.
bool image_store::has_own_picture(const std::string& key) const {
    const loaded_picture* p = cached(key);
    return p && p->own;
}

// The keys come in the index's order, not the table's: "Database" stands before "alter", because
// capitals sort first.
std::vector<std::string> image_store::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, p] : index()) out.push_back(k);
    return out;
}

// Created on the first call. The object itself is empty, so any other image_store would give the
// same pictures from the same cache.
const image_store& su() {
    static const image_store store;
    return store;
}

// The key is a row of the table, so the lookup succeeds; when the theme has neither of its two
// server names, the icon is the style's SP_DriveNetIcon.
QIcon program_icon() {
    return su().icon("vyx");
}

}  // namespace vyx
