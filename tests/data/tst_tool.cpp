// zanmo-tool as a user runs it: one table of command lines, each with its exit status and what it
// printed or wrote, on a program folder holding one of a few small data sets; then the commands that
// make databases, checked in the database they leave; backup and restore as a shop runs them, a
// backup taken while another process saves without pause, a restore refused while a program holds
// the database.

#include "reports/XlsxReader.h"
#include "support/ScreenBench.h"
#include "support/TestServer.h"
#include "support/ToolRun.h"
#include "ui/DataRows.h"

#include "data/DbError.h"
#include "data/basDb.h"
#include "data/basSettings.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStringEncoder>
#include <QThread>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The data sets the command lines read (ScreenBench's notation).
void prepare(const QString& set, const TempProgramDir& dir) {
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + u'/' + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("%s not written", name);
    };
    if (set == u"stock") // goods 12 with counts on the 10th and the 20th
        addLedgerRows(dir, u"20240110 9 50; 20240120 9 30; 20240120 0 5; 20240125 1 2"_s);
    if (set == u"quoted") { // codes with apostrophes; 12 has a later count an unquoted code would reach
        addGoodsRows(dir, u"O'NEIL クォート; ' クォート; '12' クォート; 12 みかん"_s);
        for (const char* code : {"O'NEIL", "'", "'12'"})
            addLedgerRows(dir, u"20240110 9 50; 20240120 0 5; 20240125 1 2"_s, QString::fromLatin1(code));
        addLedgerRows(dir, u"20240115 9 900; 20240121 0 1"_s);
    }
    if (set == u"ledger") { // every kind of movement in May 2024 of 1001, April ending at 120
        addGoodsRows(dir, u"1001 テスト商品Ａ; 1003 在庫外品 1 1"_s);
        addLedgerRows(
            dir,
            u"20240401 9 100; 20240410 0 20; 20240502 0 30; 20240507 1 15 5001 2; 20240507 1 5 5002 1;"
            u"20240515 2 3 6001 1; 20240520 9 140; 20240522 0 2000; 20240528 1 1500 5003 3; 20240601 0 7"_s,
            u"1001"_s);
    }
    if (set == u"reports" || set == u"noindex") { // each keeping 1; 3 discontinued, 4 not stock-managed
        addGoodsRows(dir, u"1 みかん 1 0 0 1; 2 りんご 1 0 0 1; 3 なし 1 0 1 1; 4 送料 1 1"_s);
        addLedgerRows(dir, u"20240101 0 12 0 0 1; 20240305 1 3 0 0 2"_s);
    }
    if (set == u"noindex") // an older suite database without two of the program's indexes
        dir.exec({u"drop index goods_name"_s, u"drop index gdai_gcode_kubun_day"_s});
    if (set == u"export") { // costs and what is kept, a count after the lists' day
        addGoodsRows(dir, u"1 みかん 1 0 0 2000; 2 りんご"_s);
        dir.exec({u"update goods set stanka = 1000 where code = '           1'"_s,
                  u"update goods set stanka = 500 where code = '           2'"_s});
        addLedgerRows(dir, u"20240301 0 1234 0 0 1; 20240305 1 3 501 1 2; 20240306 9 1200 0 0 1"_s);
    }
    if (set == u"counts") { // two priced goods; count files in the folder, one with an unknown code
        addGoodsRows(dir, u"12 みかん; 13 りんご"_s);
        dir.exec({u"update goods set stanka = 80 where code = '          12'"_s,
                  u"update goods set stanka = 120.5 where code = '          13'"_s});
        write("refused.csv", QStringEncoder("Shift_JIS").encode(u"ｺｰﾄﾞ,数\r\n12,5\r\n99,1\r\n"_s));
        write("ok.tsv", "12\t5\n13\t7\n");
    }
    if (set == u"backup") { // a text file and a database of another program
        write("text.dat", QByteArray(4096, 'x'));
        if (QProcess::execute(u"sqlite3"_s, {dir.path() + u"/other.dat"_s, u"create table t (a)"_s}) != 0)
            qFatal("other.dat not made");
    }
    if (set == u"nyuuden") { // every kind on 2024-03-01..05, a receipt of goods 99 that do not exist
        addGoodsRows(dir, u"10 みかん; 20 りんご"_s);
        addLedgerRows(
            dir, u"20240301 0 1234 0 0 10; 20240301 0 5 0 0 20; 20240302 1 7 101 1 10; 20240303 2 2 102 1 10;"
                 u"20240305 9 40 0 0 20; 20240304 0 8 0 0 99; 20240229 0 3 0 0 10; 20240306 9 9 0 0 10"_s);
    }
}

const QString kLedgerHead = u"商品台帳\n商品コード 1001\n名称 テスト商品Ａ\n"_s;
const QString kLedgerCaptions = u"日付\t伝票番号\t行番号\t入庫\t出庫\t返品入庫\t棚卸\t在庫数"_s;
const QString kZaikoCaptions =
    u"商品コード,商品名称,前日在庫,当日入庫,当日出庫,当日返品,当日棚卸,出庫予定,現在庫,原価,金額"_s;

// Each holds for the demo data up to 2024-03-01: goods and categories in number, every kind of goods
// and movement, about a year of movements up to that day, stored as the program writes them.
const char* const kDemoHolds[] = {
    "select count(*) between 150 and 250 from goods",
    "select count(*) between 8 and 12 from bunrui where kubun = 4",
    "select count(distinct gkubun) = 4 from goods",
    "select count(distinct kubun) = 4 from gdai",
    "select max(day) <= 20240301 and min(day) >= 20230301 from gdai",
    "select count(*) > 0 from goods where stop = 1",
    "select count(*) > 0 from goods where zkubun <> 0 and gkubun = 0",
    "select count(*) > 150 from goods where tanka1 > 0 and stanka > 0 and stanka < tanka1",
    "select count(*) > 1000 from gdai where kubun = 1",
    "select count(*) > 0 from (select 1 from gdai where kubun = 1 group by denno having count(*) > 1)",
    "select count(*) = 0 from goods where bunrui not in (select code from bunrui where kubun = 4)",
    "select count(*) = 0 from goods where length(code) <> 12 or code <> printf('%12s', trim(code))",
    "select count(*) = 0 from goods where kana = '' or unit = '' or sname <> replace(name, '-', '')",
    "select count(*) = 0 from gdai where kubun in (0, 9) and (denno <> 0 or line <> 0)",
    "select count(*) = 0 from (select 1 from gdai where kubun in (0, 9) group by gcode, day, kubun "
    "having count(*) > 1)",
    "select count(*) = 0 from gdai where kubun in (1, 2) and (denno = 0 or line = 0)",
    "select count(*) = 0 from gdai where gcode not in (select code from goods where zkubun = 0)",
    "select count(*) = 0 from gdai where suu <> round(suu) or suu < 0"};

const QString kWriterCode = u"        W001"_s;

// One query by sqlite3 on a database file of our own (a backup, a kept file): its rows, or its error.
QString fileQuery(const QString& file, const QString& sql) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"sqlite3"_s, {u"-readonly"_s, file, sql});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAll()).trimmed().replace(u'\n', u',')
                                    : u"hung"_s;
}

// The writer process: rows W001 / denno 1, 2, 3, ... each saved on its own, `pause` ms apart, until
// the file `stop` appears; prints how many it saved. Exit 1 when a save failed.
int writeRows(const QString& dir, const QString& stop, int pause) {
    fnSetProgramFolder(dir);
    if (!fnOpenDB()) return 1;
    int n = 0;
    try {
        while (!QFile::exists(stop) && n < 200000) {
            ++n;
            gcnData->Execute(
                u"insert into gdai values ('%1', 20240501, 1, %2, 1, 1)"_s.arg(kWriterCode).arg(n));
            if (pause) QThread::msleep(pause);
        }
    } catch (const DbError& e) {
        std::printf("%d\nfailed: %s\n", n - 1, qPrintable(e.description()));
        return 1;
    }
    std::printf("%d\n", n);
    fnCloseDB();
    return 0;
}

// Zanmo.ini's journal set for the test's folder, the shared connection reopened under it.
void useJournal(TempProgramDir& dir, const QString& journal) {
    fnCloseDB();
    dir.writeIni(u"[zanmo]\njournal="_s + journal + u'\n');
    QVERIFY(fnOpenDB());
}

QStringList oldFiles(const QString& dir) {
    return QDir(dir).entryList({u"data1-old-*"_s, u".*building*"_s}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestTool : public QObject, DataRows {
    Q_OBJECT

private slots:
    // set: the data set of the folder DIR ("": none, a folder without a database); OUT and OUT2 are
    // files in an empty folder, NODB an empty folder. expected: for status 0 stdout, "out~A|B" for
    // an stdout holding A and B, "csv:" / "sjis:" the CSV file OUT (csvFile), "xlsx:" cells of the
    // workbook OUT (XlsxReader::mismatches), "png:WxH" / "svg:text" a picture alone in its folder;
    // otherwise parts of stderr, "A|!B" holding A and not B (or "out~" of stdout), with no OUT written
    // and DIR as it was. A tail "@@SQL@@ROWS": afterwards the query reads ROWS in the folder's database.
    // A set ending "/file" or "/server" runs on that engine only.
    void commandLine_data() {
        cols<QString, QString, int, QString>("set", "args", "status", "expected");
        row("help", "", "--help", 0,
            "out~init DIR|init --demo DIR|generate DIR --goods N --rows M|stock DIR CODE");
        for (const char* args : {"", "frobnicate", "init", "init OUT OUT2", "init --fast DIR",
                                 "init --demo DIR --today 20240230", "generate DIR --goods 10",
                                 "generate DIR --goods x --rows 5"})
            row(qPrintable(u"wrong use: "_s + QLatin1String(args)), "", args, 2, "");
        // Stock as of a day; the code as typed, the tool pads it to the stored form.
        row("stock on the 25th", "stock", "stock DIR 12 20240125", 0, "28\n");
        row("stock before the 20th", "stock", "stock DIR 12 20240120 --before", 0, "55\n");
        row("stock on the 20th", "stock", "stock DIR 12 20240120", 0, "30\n");
        row("stock: missing day", "stock", "stock DIR 12", 2, "");
        row("stock: no such day", "stock", "stock DIR 12 20240230", 2, "");
        row("stock: no database there", "stock", "stock NODB 12 20240101", 2, "");
        row("stock: a quoted code", "quoted", "stock DIR O'NEIL 20240125", 0, "53\n");
        row("stock: a lone quote, before", "quoted", "stock DIR ' 20240120 --before", 0, "55\n");
        row("ledger: quotes around", "quoted", "ledger DIR '12' 202401", 0,
            "out~2024/01/25\t\t\t\t2\t\t\t53\n2024/01/20\t\t\t5\t\t\t\t55\n2024/01/"
            "10\t\t\t\t\t\t50\t50\n|現在庫数\t53\n");
        // The goods ledger of a month printed as screen 3 shows it (newest row first), or written.
        row("ledger", "ledger", "ledger DIR 1001 202405", 0,
            kLedgerHead + u"2024年05月分\n"_s + kLedgerCaptions +
                u"\n2024/05/28\t5003\t3\t\t1,500\t\t\t640\n2024/05/22\t\t\t2,000\t\t\t\t2,140\n"
                u"2024/05/20\t\t\t\t\t\t140\t140\n2024/05/15\t6001\t1\t\t\t3\t\t133\n"
                u"2024/05/07\t5002\t1\t\t5\t\t\t130\n2024/05/07\t5001\t2\t\t15\t\t\t135\n"
                u"2024/05/02\t\t\t30\t\t\t\t150\n入庫合計\t2,030\n出庫合計\t1,520\n返品入庫合計\t3\n現在庫数\t640\n"_s);
        row("ledger: no rows, the figures only", "ledger", "ledger DIR 1001 202403", 0,
            kLedgerHead + u"2024年03月分\n"_s + kLedgerCaptions +
                u"\n入庫合計\t0\n出庫合計\t0\n返品入庫合計\t0\n現在庫数\t0\n"_s);
        row("ledger as Shift-JIS CSV", "ledger", "ledger DIR 1001 202405 --csv OUT --sjis", 0,
            u"sjis:"_s + QString(kLedgerCaptions).replace(u'\t', u',') +
                u"|2024/05/28,5003,3,,\"1,500\",,,640|2024/05/22,,,\"2,000\",,,,\"2,140\"|2024/05/"
                u"20,,,,,,140,140|"
                u"2024/05/15,6001,1,,,3,,133|2024/05/07,5002,1,,5,,,130|2024/05/07,5001,2,,15,,,135|"
                u"2024/05/02,,,30,,,,150|入庫合計,\"2,030\"|出庫合計,\"1,520\"|返品入庫合計,3|現在庫数,640"_s);
        row("ledger as Excel", "ledger", "ledger DIR 1001 202405 --xlsx OUT", 0,
            "xlsx:A1=s:商品台帳:General|A4=s:2024年05月分:General|A7=d:2024/05/28:yyyy/mm/dd|B7=n:5003:0|"
            "E7=n:1500:#,##0|H7=n:640:#,##0|D7=-|A18=s:現在庫数:General|B18=n:640:#,##0|A19=-");
        row("ledger: unknown goods", "ledger", "ledger DIR 9999 202405", 2, "未登録");
        row("ledger: not stock-managed", "ledger", "ledger DIR 1003 202405", 2, "在庫対象外");
        row("ledger: no month", "ledger", "ledger DIR 1001 202413", 2, "YYYYMM");
        row("ledger: a day, not a month", "ledger", "ledger DIR 1001 20240501", 2, "YYYYMM");
        row("ledger: two files", "ledger", "ledger DIR 1001 202405 --csv OUT --xlsx OUT2", 2, "not both");
        // The ledger's chart as a picture, and what it refuses.
        row("chart as PNG, twelve months", "ledger", "ledger DIR 1001 202405 --months 12 --png OUT", 0,
            "png:1400x560");
        row("chart as SVG, one month", "ledger", "ledger DIR 1001 202405 --svg OUT", 0, "svg:テスト商品Ａ");
        row("chart of no product", "ledger", "ledger DIR 9999 202405 --png OUT", 2, "未登録");
        row("chart of no month", "ledger", "ledger DIR 1001 202413 --png OUT", 2, "must be a month");
        row("chart of 0 months", "ledger", "ledger DIR 1001 202405 --months 0 --svg OUT", 2,
            "--months must be 1 to 36");
        row("months without a picture", "ledger", "ledger DIR 1001 202405 --months 12", 2, "goes with --png");
        row("chart into no folder", "ledger", "ledger DIR 1001 202405 --png NODB/none/c.png", 2,
            "パスが見つかりません");
        row("chart over the database", "ledger", "ledger DIR 1001 202405 --png DIR/data1.dat", 2,
            "data1.dat");
        row("two pictures", "ledger", "ledger DIR 1001 202405 --png OUT --svg OUT2", 2, "give one of");
        // Counts from a file: the check printed, written only when nothing is refused.
        const QString counted =
            u"@@select (select count(*) from gdai where kubun = 9) || '/' || (select count(*) "
            "from operatlog where naiyou = '棚卸取込' and kubun = 1)@@"_s;
        row("counts: a refused line writes nothing", "counts", "counts DIR DIR/refused.csv --day 20240105", 2,
            u"out~3\t99\t\t\t1\t\t\t\t拒否：未登録の商品コードです\n"_s + counted + u"0/0"_s);
        row("counts: a dry run writes its sheet only", "counts",
            "counts DIR DIR/ok.tsv --day 20240105 --dry-run --csv OUT", 0,
            u"csv:行,商品コード,商品名,帳簿在庫,棚卸数,差異,原価,差異金額,状態|1,12,みかん,0,5,5,80,400,新規|"
            "2,13,りんご,0,7,7,121,844,新規"_s +
                counted + u"0/0"_s);
        row("counts: written", "counts", "counts DIR DIR/ok.tsv --day 20240105", 0,
            u"out~行\t商品コード\t商品名\t帳簿在庫\t棚卸数\t差異\t原価\t差異金額\t状態\n"
            u"1\t12\tみかん\t0\t5\t5\t80\t400\t新規\n2\t13\tりんご\t0\t7\t7\t121\t844\t新規\n"_s +
                counted + u"2/2"_s);
        // A password in a server's URL would show in the process list: refused before anything is
        // done, saying how to give it instead, never repeating it.
        const char* noPassword = "no password in postgres|~/.pgpass|PGPASSWORD|(ps)|!s3cret";
        row("copy: the target's password", "stock",
            "copy DIR/data1.dat postgresql://shop:s3cret@127.0.0.1:1/zaiko", 2, noPassword);
        row("copy: the source's password", "stock", "copy postgres://shop:s3cret@db.shop/zaiko OUT", 2,
            noPassword);
        row("counts: no such file", "counts", "counts DIR DIR/none.csv --day 20240105", 2, "");
        row("counts: no such day", "counts", "counts DIR DIR/ok.tsv --day 20240230", 2, "");
        // init makes the tables with their columns in order (written by position: the order is part of
        // the contract); it never overwrites a file, nor does init --demo or generate.
        row("init", "", "init DIR", 0,
            "out~<dir>/data1.dat@@select m.name, group_concat(p.name) from sqlite_master m, "
            "pragma_table_info(m.name) p where m.type = 'table' group by m.name union all select '', id || "
            "'/' || gno || '/' || maxline || '/' || stankakbn from sysfile order by 1@@|1/0/1000/0,"
            "bunrui|kubun,code,name,jun,gdai|gcode,day,kubun,denno,line,suu,goods|code,name,kana,sname,skana,"
            "unit,tanka1,tanka2,tanka3,bunrui,gkubun,tkubun,zkubun,stop,stanka,kakuho,"
            "operatlog|pcname,username,naiyou,kubun,nitiji,syousai,sysfile|id,gno,maxline,stankakbn");
        for (const char* args : {"init DIR", "init --demo DIR", "generate DIR --goods 1 --rows 1"})
            row(qPrintable(u"over a database: "_s + QLatin1String(args)), "stock/file", args, 2,
                "<dir>/data1.dat");
        // optimize adds the indexes missing, and leaves the rows as they were.
        row("optimize", "noindex/file", "optimize DIR", 0,
            "added index gdai_gcode_kubun_day\nadded index goods_name\n@@select (select group_concat(name) "
            "from (select name from sqlite_master where type = 'index' and name not like 'sqlite%' order by "
            "name)), (select group_concat(trim(code) || name) from goods), group_concat(trim(gcode) || day "
            "|| kubun || suu) from gdai@@bunrui_kubun_code,gdai_gcode_day_kubun,gdai_gcode_kubun_day,"
            "goods_code,goods_name|1みかん,2りんご,3なし,4送料|120240101012.0,22024030513.0");
        row("optimize: every index there", "stock/file", "optimize DIR", 0, "every index is there\n");
        // Backup and restore refusals.
        row("backup without a target", "backup", "backup DIR", 2, "usage: zanmo-tool backup");
        row("backup of no folder", "backup", "backup NODB/none OUT", 2, "no such folder");
        row("backup into no folder", "backup", "backup DIR NODB/none/b.dat", 2, "no such folder");
        row("backup over a file", "backup", "backup DIR DIR/text.dat", 2, "never overwritten");
        row("backup over the database", "backup", "backup DIR DIR/data1.dat", 2, "never overwritten");
        row("restore without a folder", "backup", "restore OUT", 2, "usage: zanmo-tool restore");
        row("restore of no file", "backup/file", "restore NODB/none.dat DIR", 2, "no backup file");
        row("restore of the database itself", "backup", "restore DIR/data1.dat DIR", 2,
            "is the database itself");
        row("restore of a text file", "backup/file", "restore DIR/text.dat DIR", 2, "is no database");
        row("restore of another database", "backup/file", "restore DIR/other.dat DIR", 2, "lacks sysfile");
        row("restore onto a server", "backup/server", "restore DIR/text.dat DIR", 2, "names a server");
        // The stock lists and the receipt list: the same as the screens' previews write.
        // A list's CSV says what it lists above its captions, as its workbook does ('*': any text).
        const QString z = u"csv:現在庫一覧表|日付 2024/03/05 現在|商品 *|作成日 *||"_s + kZaikoCaptions;
        row("current stock: the active goods", "reports", "report zaiko DIR --day 20240305 --csv OUT", 0,
            z + "|1,みかん,12,0,0,0,0,0,12,0,0|2,りんご,0,0,3,0,0,0,-3,0,0");
        row("current stock from a code", "reports", "report zaiko DIR --day 20240305 --from 2 --csv OUT", 0,
            z + "|2,りんご,0,0,3,0,0,0,-3,0,0");
        row("a range typed backwards is put in order", "reports",
            "report zaiko DIR --day 20240305 --from 2 --to 1 --csv OUT", 0,
            z + "|1,みかん,12,0,0,0,0,0,12,0,0|2,りんご,0,0,3,0,0,0,-3,0,0");
        row("discontinued only", "reports", "report zaiko DIR --day 20240305 --to 3 --stop --csv OUT", 0,
            z + "|3,なし,0,0,0,0,0,0,0,0,0");
        row("shortage", "reports", "report kakuho DIR --day 20240305 --csv OUT", 0,
            "csv:確保割れ在庫一覧表|日付 2024/03/05 現在|商品 *|作成日 *||"
            "商品コード,商品名称,最小確保数,現在庫|2,りんご,1,-3");
        row("report: no such goods", "reports", "report zaiko DIR --day 20240305 --from 99 --pdf OUT", 2,
            "未登録");
        row("report: not stock-managed", "reports", "report zaiko DIR --day 20240305 --to 4 --pdf OUT", 2,
            "在庫対象外");
        row("report: not a day", "reports", "report zaiko DIR --day 20240231 --pdf OUT", 2, "calendar day");
        row("report: no output", "reports", "report kakuho DIR --day 20240305", 2, "--pdf");
        row("report: nothing in the range", "reports",
            "report zaiko DIR --day 20240305 --stop --to 2 --csv OUT", 2, "ﾃﾞｰﾀなし");
        row("report: one output only", "reports", "report zaiko DIR --day 20240305 --xlsx OUT --csv OUT2", 2,
            "--xlsx");
        row("current stock as Excel", "export", "report zaiko DIR --day 20240305 --xlsx OUT", 0,
            "xlsx:A1=s:現在庫一覧表:General|A7=s:           1:@|C7=n:1234:0|K7=n:1234000:#,##0|I8=n:-3:0");
        row("shortage as Excel", "export", "report kakuho DIR --day 20240305 --xlsx OUT", 0,
            "xlsx:A1=s:確保割れ在庫一覧表:General|C7=n:2000:General|D8=n:-3:0");
        row("receipts as Excel", "export",
            "report nyuuden DIR --kind 0 --start 20240301 --end 20240305 --xlsx OUT", 0,
            "xlsx:A1=s:入庫処理一覧表:General|A6=d:2024/03/01:yyyy/mm/dd|D6=n:1234:#,##0|A7=-");
        row("receipts as CSV", "nyuuden",
            "report nyuuden DIR --kind 0 --start 20240301 --end 20240305 --csv OUT", 0,
            "csv:入庫処理一覧表|入庫日 2024/03/01 ～ 2024/03/05|作成日 *||入庫日,商品コード,商品名称,数量|"
            "2024/03/01,10,みかん,\"1,234\"|2024/03/01,20,りんご,5");
        row("adjustments, the range backwards", "nyuuden",
            "report nyuuden DIR --kind 9 --start 20240306 --end 20240305 --csv OUT", 0,
            "csv:在庫数調整一覧表|調整日 2024/03/05 ～ 2024/03/06|作成日 *||調整日,商品コード,商品名称,数量|"
            "2024/03/05,20,りんご,40|2024/03/06,10,みかん,9");
    }
    void commandLine() {
        const QString set = fetch<QString>("set");
        const int status = fetch<int>("status");
        const QStringList parts = fetch<QString>("expected").split(u"@@"_s);
        if (set.endsWith(u"/server") != TestServer::active() && (set.isEmpty() || set.contains(u'/')))
            QSKIP("not on this engine");
        TempProgramDir dir(!set.isEmpty(), !set.isEmpty());
        prepare(set.section(u'/', 0, 0), dir);
        const QString held = u"select (select count(*) from goods) || '/' || (select count(*) from gdai)"_s;
        const QString kept = set.isEmpty() ? QString() : dir.scalar(held);
        fnCloseDB();
        const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
        const QStringList before = files();
        QTemporaryDir out, empty;
        QStringList args = fetch<QString>("args").split(u' ', Qt::SkipEmptyParts);
        args.replaceInStrings(u"OUT2"_s, out.filePath(u"b.csv"_s))
            .replaceInStrings(u"OUT"_s, out.filePath(u"a.out"_s));
        args.replaceInStrings(u"NODB"_s, empty.path()).replaceInStrings(u"DIR"_s, dir.path());
        if (TestServer::active() && args.contains(dir.dataFile())) QSKIP("no data1.dat on the server");
        const ToolRun r = runTool(args);
        const QString expected = QString(parts[0]).replace(u"<dir>"_s, dir.path());
        QVERIFY2(r.status == status, r.err.constData());
        if (parts.size() == 3) {
            QVERIFY(fnOpenDB());
            QCOMPARE(dir.rows(parts[1]), parts[2]);
            fnCloseDB();
        }
        const auto printed = [&] {
            for (const QString& part : expected.mid(4).split(u'|'))
                QVERIFY2(QString::fromUtf8(r.out).contains(part),
                         qPrintable(part + u" not in\n"_s + QString::fromUtf8(r.out)));
        };
        if (status != 0) {
            QVERIFY(!r.err.isEmpty());
            if (expected.startsWith(u"out~"_s))
                printed();
            else
                for (const QString& part : expected.split(u'|'))
                    QVERIFY2(r.out.isEmpty() && QString::fromUtf8(r.err).contains(
                                                    part.mid(part.startsWith(u'!'))) != part.startsWith(u'!'),
                             r.err.constData());
            QVERIFY(QDir(out.path()).isEmpty());
            QCOMPARE(files(), before);
            if (!set.isEmpty()) QVERIFY(fnOpenDB() && dir.scalar(held) == kept);
            return;
        }
        const QString file = out.filePath(u"a.out"_s), kind = expected.section(u':', 0, 0);
        if (expected.startsWith(u"out~"_s)) {
            printed();
        } else if (kind == u"png" || kind == u"svg") {
            QFile f(file);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            const QSize size = QImage::fromData(bytes).size();
            QVERIFY2(kind == u"png"
                         ? bytes.startsWith("\x89PNG") &&
                               u"%1x%2"_s.arg(size.width()).arg(size.height()) == expected.section(u':', 1)
                         : bytes.startsWith("<?xml") &&
                               QString::fromUtf8(bytes).contains(expected.section(u':', 1)),
                     bytes.left(200).constData());
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"a.out"_s});
        } else if (kind == u"csv" || kind == u"sjis") {
            const QString written = csvFile(file, kind == u"sjis");
            QVERIFY2(screen::like(written, expected.section(u':', 1)), qPrintable(written));
        } else if (kind == u"xlsx") {
            const XlsxReader sheet(file);
            QVERIFY2(sheet.isValid(), qPrintable(sheet.error()));
            const QStringList wrong = sheet.mismatches(expected.section(u':', 1));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        } else {
            QCOMPARE(QString::fromUtf8(r.out), expected);
        }
        if (args.value(0) == u"stock") QVERIFY(r.err.isEmpty());
    }

    // The same seed gives the same data, another seed other data; generate makes the rows asked for,
    // over all goods, receipts and counts unique, shipments on vouchers; the file in WAL; the demo
    // data as kDemoHolds says.
    void deterministic() {
        if (TestServer::active()) QSKIP("a data1.dat");
        const QString digest =
            u"select count(*) || ':' || sum(day * 7 + kubun * 3 + denno + line + suu) || ':' || "
            "(select group_concat(code || name || stop || zkubun, '|') from goods) from gdai"_s;
        for (const QString& args : {u"init --demo DIR --today 20240301 --seed"_s,
                                    u"generate DIR --goods 40 --rows 2001 --today 20241231 --seed"_s}) {
            QStringList digests;
            for (const char* seed : {"5", "5", "6"}) {
                TempProgramDir dir(false, false);
                const QString line = args + u' ' + QLatin1String(seed);
                QCOMPARE(runTool(QString(line).replace(u"DIR"_s, dir.path()).split(u' ')).status, 0);
                QVERIFY(fnOpenDB());
                digests << dir.scalar(digest);
                QCOMPARE(dir.scalar(u"pragma journal_mode"_s), u"wal"_s);
                for (const char* holds : kDemoHolds)
                    QVERIFY2(!args.startsWith(u"init"_s) || dir.count(QString::fromLatin1(holds)) == 1,
                             holds);
                if (args.startsWith(u"generate"_s))
                    QCOMPARE(
                        dir.scalar(u"select count(*) || ':' || count(distinct gcode) || ':' || (select "
                                   "count(*) from goods) || ':' || (max(day) <= 20241231) || ':' || (select "
                                   "count(*) from gdai where kubun in (1, 2) and denno = 0) || ':' || "
                                   "(select count(*) from (select 1 from gdai where kubun in (0, 9) group "
                                   "by gcode, day, kubun having count(*) > 1)) from gdai"_s),
                        u"2001:40:40:1:0:0"_s);
            }
            QCOMPARE(digests[1], digests[0]);
            QVERIFY(digests[2] != digests[0]);
        }
    }

    void backupWhileSaving_data() {
        cols<QString, int>("journal", "pause"); // zanmo.ini's journal ("" on a server), ms between saves
        if (TestServer::active()) return row("server, one snapshot, saves without pause", "", 0);
        row("WAL: saves without pause, never waiting", "wal", 0);
        // A writer that never pauses on a rollback journal starves every reader, screens too; saves as
        // screens make them leave moments between.
        row("rollback journal: saves 5 ms apart wait for the read", "delete", 5);
    }

    // Backups taken while another process saves row after row: each is sound and holds the rows
    // 1..k the writer had saved when it was taken, none missing, none half there; the writer's saves
    // all succeed.
    void backupWhileSaving() {
        QFETCH(QString, journal);
        QFETCH(int, pause);
        TempProgramDir dir;
        if (!journal.isEmpty()) useJournal(dir, journal);
        dir.addGoods(u"W001"_s, u"書き込み中"_s);
        QTemporaryDir out;
        const QString stop = out.filePath(u"stop"_s);

        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {u"--writer"_s, dir.path(), stop, QString::number(pause)});
        QVERIFY(writer.waitForStarted());
        const QString saved = u"select count(*) from gdai where gcode = '%1'"_s.arg(kWriterCode);
        QTRY_VERIFY_WITH_TIMEOUT(dir.count(saved) >= 20, 30000);

        QStringList backups;
        for (int i = 0; i < 3; ++i) {
            const int seen = dir.count(saved);
            const ToolRun r = runTool({u"backup"_s, dir.path(), out.path()});
            QVERIFY2(r.status == 0, r.err.constData());
            QVERIFY2(r.out.contains("integrity_check ok"), r.out.constData());
            const QString file = out.filePath(QDir(out.path()).entryList({u"data1-*.dat"_s}).value(i));
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(QDir(out.path()).entryList().join(' ')));
            backups << file;
            QTRY_VERIFY_WITH_TIMEOUT(dir.count(saved) > seen + 10, 30000);
            QTest::qWait(1000); // a dated name a second later
        }
        QFile(stop).open(QIODevice::WriteOnly);
        QVERIFY(writer.waitForFinished(60000));
        const QByteArray written = writer.readAllStandardOutput();
        QVERIFY2(writer.exitCode() == 0, written.constData());
        const int total = written.trimmed().toInt();
        QCOMPARE(dir.count(saved), total);

        int previous = 0;
        for (const QString& file : backups) {
            // Sound, in the journal mode any program opens, and a prefix: k rows numbered 1..k.
            const QString found =
                fileQuery(file, u"select (select group_concat(integrity_check) from pragma_integrity_check), "
                                "(select journal_mode from pragma_journal_mode), (select group_concat(name) "
                                "from goods), count(*), count(distinct denno), min(denno), max(denno) from "
                                "gdai where gcode = '%1'"_s.arg(kWriterCode));
            const int k = found.section(u'|', 3, 3).toInt();
            QCOMPARE(found + (QFile::exists(file + u"-wal"_s) ? u"|-wal"_s : QString()),
                     u"ok|delete|書き込み中|%1|%1|1|%1"_s.arg(k));
            QVERIFY2(k >= 20 && k <= total && k > previous, qPrintable(QString::number(k)));
            previous = k;
        }
    }

    void restoreOnlyWhenFree_data() {
        // holder: who has data1.dat while the first restore runs; found: the refusal's words, "" when
        // the restore goes ahead.
        cols<QString, QString, QString>("journal", "holder", "found");
        // clang-format off
    row("a screen of this process, WAL", "wal", "screen", "the shared lock of WAL mode");
    row("another program reading, WAL", "wal", "reader", "the shared lock of WAL mode");
    row("another program saving, rollback journal", "delete", "saver", "BEGIN EXCLUSIVE refused");
    row("another program between saves, rollback journal", "delete", "reader", "has it open");
    row("a screen between saves, rollback journal", "delete", "screen", "has it open");
    row("nobody, WAL", "wal", "", "");
    row("nobody, a broken file", "wal", "broken", "");
    row("no database yet", "wal", "missing", "");
        // clang-format on
    }

    // A restore replaces data1.dat only when no program has it; the old file is kept under a dated
    // name with what it held.
    void restoreOnlyWhenFree() {
        QFETCH(QString, journal);
        QFETCH(QString, holder);
        QFETCH(QString, found);
        if (TestServer::active()) QSKIP("a restore puts back a data1.dat");
        TempProgramDir dir;
        useJournal(dir, journal);
        dir.addGoods(u"A001"_s, u"バックアップ済み"_s);
        QTemporaryDir out;
        const QString backup = out.filePath(u"b.dat"_s);
        QCOMPARE(runTool({u"backup"_s, dir.path(), backup}).status, 0);
        dir.addGoods(u"M001"_s, u"後から"_s);
        const QStringList restore{u"restore"_s, backup, dir.path()};

        QProcess other; // another program (sqlite3) that has read the file or holds a save open
        if (holder == u"reader" || holder == u"saver") {
            fnCloseDB();
            other.start(u"sqlite3"_s, {u"-bail"_s, dir.dataFile()});
            other.write(holder == u"saver" ? "BEGIN IMMEDIATE;\nselect 'ready';\n"
                                           : "select code from goods where 0;\nselect 'ready';\n");
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(other.readAllStandardOutput(), QByteArray("ready\n"));
        } else if (holder != u"screen") {
            fnCloseDB();
            if (QFile file(dir.dataFile()); holder == u"broken")
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(8192, 'z')) == 8192);
            else if (holder == u"missing")
                QVERIFY(file.remove());
        }

        if (!found.isEmpty()) {
            const ToolRun refused = runTool(restore);
            QCOMPARE(refused.status, 2);
            QVERIFY2(refused.err.contains(found.toUtf8()) && refused.err.contains("in use"),
                     refused.err.constData());
            QVERIFY(oldFiles(dir.path()).isEmpty());
            // Let go, and the same restore goes ahead.
            if (other.state() != QProcess::NotRunning) {
                other.closeWriteChannel();
                QVERIFY(other.waitForFinished(10000));
            }
            fnCloseDB();
        }
        const ToolRun r = runTool(restore);
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(fnOpenDB());
        QCOMPARE(dir.rows(u"select code from goods order by code"_s, {}, u","_s), u"        A001"_s);
        const QStringList kept = QDir(dir.path()).entryList({u"data1-old-*.dat"_s});
        if (holder == u"missing") {
            QVERIFY(kept.isEmpty() && !r.out.contains("kept"));
            return;
        }
        QVERIFY(kept.size() == 1 && r.out.contains(kept.first().toUtf8()));
        QCOMPARE(oldFiles(dir.path()), kept); // no build file left
        if (holder != u"broken")
            QCOMPARE(
                fileQuery(dir.path() + u'/' + kept.first(), u"select trim(code) from goods order by code"_s),
                u"A001,M001"_s);
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return writeRows(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         std::atoi(argv[4]));
    }
    QApplication app(argc, argv);
    TestTool test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tool.moc"
