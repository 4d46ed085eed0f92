#pragma once
// The admin object model: an object definition built from one action entry
// of the admin definition tables, with its parameters, queries, sections,
// SQL templates, sub-objects, related objects and monitor panes, and its
// current values.
//
// An admobj owns its lists and every child object in them and its
// authority object; the back links (ParentObj, admquery::ADM_OBJ) and grid
// links do not own. Bounded indexed members: a read out of range gives the
// empty text (0), a write out of range is ignored.
//
// UI thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sqltext/naming_rules.h"

namespace vyx {

namespace platform {
class grid_model;
}

// A fixed 1-based array whose out-of-range reads are empty and whose
// out-of-range writes are ignored.
template <typename T, int N>
class adm_bounded {
  public:
    T get(int i) const { return i >= 1 && i <= N ? v_[static_cast<size_t>(i - 1)] : T{}; }
    void set(int i, const T& value) {
        if (i >= 1 && i <= N) v_[static_cast<size_t>(i - 1)] = value;
    }
    static constexpr int size() { return N; }

  private:
    std::array<T, N> v_{};
};

struct admobj;

struct admparm {
    int control_index = 0;
    bool in_caption = false;
    int source_qno = 0;
    int source_colno = 0;
    std::string source_func;
    bool is_displayed = false;
    std::string warn;
    int compare_to_parmno = 0;
    std::string crit;
    int num_datavals = 0;
    int extended_combo_id = 0;
    int combutton_index = -1;
    bool changed = false;
    bool Name_Parm = false;
    bool Is_Enabled = true;
    std::string Original_Value;
    std::string value;
    adm_bounded<std::string, 20> dataval_array_dbsval, dataval_array_dispval, dataval_array_passval;
    std::string Do_Compare = "y";
    std::string Format_Parm;
    std::string Alt_Enabled;
    std::string Enabled;
    std::string ShowIf;
    std::string Special_Type;
    std::string Alter_SQL;
    bool Can_Alter = true;
    std::string showparm;
    int SectionNo = 1;
    std::string datatype = "c";
    bool ReadOnly = false;
    std::string Desc;
    bool mand = true;
    std::string DataVals;
    std::string Orig_Type;
    std::string parmtype;
    std::string DefaultVal;
    std::string source;
    std::string id;
    std::string parmname;
};

struct admquery {
    admobj* ADM_OBJ = nullptr;
    std::string concat_delim;
    std::string runif;
    std::string query_flag;
    adm_bounded<std::string, 4> Parms;
    std::string concat;
    std::string Query;
    // The SQL of the query for the connection and group.
    std::string get_sql(const naming_rules& names, int dbnum, int dbgroup,
                        bool show_def_query) const;
};

struct admsection {
    std::string showsection = "yyyy";
    std::string style = "simple";
    std::string SectionName = "main";
};

struct admsql {
    std::string sqlredef;
    std::string sqlddl;
    std::string sql;
};

struct admsubobj {
    std::unique_ptr<admobj> subobj;
    adm_bounded<std::string, 4> pass_parm;
    int compare_to_subobjno = 0;
    platform::grid_model* sg = nullptr;
    std::string flattened_object;
    adm_bounded<std::string, 10> genned_sql;
    // The row (0-based, of flattened_object) each piece of genned_sql item
    // k + 1 was made from: a reference may list the pieces in the order of
    // a value of their rows (a key's columns in the key's order).
    std::array<std::vector<std::size_t>, 10> genned_rows;
    std::string ShowIf;
    bool compare_this = false;
    bool mand = false;
    std::string showparm;
    std::string obj_name;
};

struct admrelobj {
    std::unique_ptr<admobj> relobj;
    int compare_to_relno = 0;
    platform::grid_model* sg = nullptr;
    bool is_parent = false;
    bool remove_dups = false;
    bool gen_ddl_for_this = false;
    int obj_action_number = 0;
    bool compare_this = false;
    adm_bounded<int, 10> pass_col;
    adm_bounded<std::string, 10> disp_col;
    adm_bounded<std::string, 10> get_list_parm;
    std::string get_list_queryno;
    std::string obj_name;
};

struct admmonobj {
    std::string QueryPrompt;
    std::string Where;
    std::string ShowIf;
    std::string Parms;
    std::string Query;
    std::unique_ptr<admobj> monobj;
    std::string objname;
    std::string Caption;
    std::string montype;
};

// Options of a build; the windows use the defaults.
struct adm_build_options {
    bool get_subobjects = true;
    bool ignore_showif = false;
    bool Parent_Entry = true;
    bool get_object_parms = true;
    int level = 0;
    bool get_relobjects = true;
};

struct admobj {
    admobj() = default;
    ~admobj();
    admobj(const admobj&) = delete;
    admobj& operator=(const admobj&) = delete;

    std::vector<std::unique_ptr<admmonobj>> MonObjs;
    std::string Auth_buttons;
    std::vector<std::unique_ptr<admparm>> Parameters;
    std::string passquery;
    bool UseCreateReplace = false;
    std::vector<std::unique_ptr<admrelobj>> RelObjects;
    std::vector<std::unique_ptr<admsubobj>> SubObjects;
    std::vector<std::unique_ptr<admsql>> sql;
    std::vector<std::unique_ptr<admsection>> sections;
    std::vector<std::unique_ptr<admquery>> queries;
    std::string Compare_Result;
    std::string Compare_OK;
    bool compare_this = false;
    std::string fullname;
    std::string Tname;
    std::string Schema;
    int Name_Parmno = 0;
    int Schema_Parmno = 0;
    bool Has_Enabler = false;
    adm_bounded<std::string, 4> Auth_Parms;
    std::unique_ptr<admobj> Auth_ObjId;
    std::string Auth_Flags;
    std::string List_Query;
    std::string Msg_Query;
    bool No_Comments = false;
    bool Fav_CopyList = false;
    admobj* ParentObj = nullptr;
    int ActionNo = 0;
    int EdIndex = -1;
    adm_bounded<std::string, 5> ObjParms;
    bool Auth_Gen_DDL = false;
    bool Refresh_After = false;
    bool DoSelected = true;
    bool DoFilter = true;
    std::string Parms;
    adm_bounded<std::string, 2> AddSQL;
    std::string DelSQL;
    std::string AltSQL;
    std::string Auth;
    std::string CopyFrom;
    std::string Obj_Pass_parms;
    std::string obj;
    std::string Mode;
    std::string Caption;
    std::string objname;
    std::string title;
    std::string Desc;

    // The object type word its definition goes by (the "obj=" of its
    // action), which finds the definition of the same kind in another DBMS
    // group's admin file; fallback for an action that names none.
    const std::string& type_word(const std::string& fallback) const {
        return obj.empty() ? fallback : obj;
    }
    // The subobj of sub-object n (1-based); none out of range.
    admobj* GetSubObject(int subobj_number) const;
    bool ParmOK(int parmno) const;
    // Parameter n (1-based); ParmOK first.
    admparm& parm(int n) const { return *Parameters[static_cast<size_t>(n - 1)]; }
    int parm_count() const { return static_cast<int>(Parameters.size()); }

    // Builds the object from action entry action_no of the group. False when
    // the object cannot be shown; the user has been told why.
    bool get_parms(int dbgroup, int dbnum, int action_no, const adm_build_options& opt = {});
};

// The number of the parameter with that id (case ignored), the hint tried
// first; 0 when none.
int adm_find_parm(const admobj* obj, const std::string& id, int hint);

}  // namespace vyx
