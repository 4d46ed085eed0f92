#!/usr/bin/env bash
# Runs a program built with VYX_PROFILE=generate through the batch jobs its
# counts should speak for, so that the release build lays out the code they
# run: a script of many small statements inside its own transaction (as a
# dump or a generated load holds them), queries with their rows exported
# to a file, a load of that file, changes and a data compare, on a fresh
# SQLite database. Settings, data sources and files live in a folder of the
# run, removed at the end. Exits non-zero when the jobs did not run as
# they must (the counts would then speak for an error path).
#   scripts/profile-train.sh path/to/vyx
set -euo pipefail
vyx=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/vyx-profile-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
printf '[vyxtrain]\nDriver=SQLite3\nDatabase=%s\n' "$work/train.db" > "$work/home/.odbc.ini"
{
  echo "--vyx connect,dbs=vyxtrain"
  echo "create table orders (id integer primary key, customer varchar(40), amount numeric(12,2), placed date);"
  echo "create table order_copy (id integer primary key, customer varchar(40), amount numeric(12,2), placed date);"
  echo "begin;"
  awk 'BEGIN { for (i = 1; i <= 20000; i++)
    printf "insert into orders values (%d, '\''customer %d'\'', %d.%02d, '\''2026-%02d-%02d'\'');\n",
      i, i % 977, i % 5000, i % 100, i % 12 + 1, i % 28 + 1 }'
  echo "commit;"
  echo "update orders set amount = amount + 1 where id % 10 = 0;"
  echo "select count(*), sum(amount) from orders;"
  echo "--vyx export,file=$work/orders.csv"
  echo "select id, customer, amount, placed from orders order by id;"
  echo "--vyx load,dbs=vyxtrain,tab=order_copy,filename=$work/orders.csv,fileheader=y,commitrows=5000"
  echo "delete from order_copy where id % 100 = 0;"
  echo "--vyx datacomp,dbs1=vyxtrain,tab1=orders,dbs2=vyxtrain,tab2=order_copy,pk1=(id),pk2=(id)"
} > "$work/train.sql"
status=0
"$(dirname "$0")/run-fresh.sh" "$work" "$vyx" train.sql "$work/train.log" || status=$?
if [ "$status" -ne 0 ] || ! grep -q "20000 rows written to" "$work/train.log" ||
  ! grep -q "Loaded OK=20000" "$work/train.log" || ! grep -q "200 differences found" "$work/train.log"; then
  echo "profile-train: the training jobs did not run as they must (exit status $status):" >&2
  grep -v "Running : insert\|Finished: SQL executed OK. Number of rows affected=1.$" "$work/train.log" >&2 || true
  exit 1
fi
