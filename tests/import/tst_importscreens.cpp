/*
 * Tests the import wizard (TDataImportFrm) end to end against a fresh test database, with a
 * recording sink that captures each message and answers confirmations. The wizard is reached in
 * two ways: through a list screen's ImportItems, where the callback given to AnswerModal drives
 * the dialog while it is open, or built directly and stepped with GoNext and Finish. goodsWorkbook
 * writes a real xlsx whose captions are the goods importer's own, so the wizard maps every target
 * by caption. init installs the importers and a logged-in operator, and cleanup unhooks every
 * importer and the desktop opener so no test sees another's state.
 */
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "master/import/ExampleWorkbook.h"
#include "master/import/MasterImporters.h"
#include "master/import/SourceSheet.h"
#include "master/import/Workbook.h"
#include "master/import/ui/DataImportFrm.h"
#include "master/ui/ClientList.h"
#include "master/ui/EmployeeList.h"
#include "master/ui/SupplierList.h"
#include "master/ui/WareList.h"
#include "screens/GridExport.h"
#include "screens/ui/zqDBGrid.h"
#include "session/Operator.h"
#include "support/MasterFixtures.h"
#include "support/ModalDialog.h"
#include "support/RecordingSink.h"
#include "support/TestDatabase.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Counts the rows stored in Ware through the global Database connection; the tests check it after
// an import or a failed save.
int wareCount() { return Database->QueryValue(QStringLiteral("select count(*) from Ware")).toInt(); }

} // namespace

class TestImportScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> db;
    // Installed afresh for each test in init(); Last() gives the latest message shown, and the
    // queued Answers reply to confirmation questions in order.
    TRecordingSink *sink = nullptr;
    // Holds the workbooks the tests write; the directory goes away with the test object.
    QTemporaryDir dir;

    // A goods workbook under the goods captions: three rows, one of them
    // with a code already stored, and a blank line.
    QString goodsWorkbook()
    {
        // Caption order follows ImportFields, so source column i carries the caption of target i
        // and the mapping page can pair them one to one.
        TWareImporter importer;
        QStringList captions;
        for (const TField *f : importer.ImportFields())
            captions << f->Caption();
        // Positions of the four filled columns within that order; every other cell of each row
        // stays null.
        const int code = captions.indexOf(importer.Rows()->FieldByName(QStringLiteral("Code"))->Caption());
        const int name = captions.indexOf(importer.Rows()->FieldByName(QStringLiteral("Name"))->Caption());
        const int f01 = captions.indexOf(importer.Rows()->FieldByName(QStringLiteral("F01"))->Caption());
        const int brand = captions.indexOf(importer.Rows()->FieldByName(QStringLiteral("Brand"))->Caption());
        QList<QVariantList> rows;
        // The second line is blank: only spaces.
        const QStringList codes{QStringLiteral("A-1"), QStringLiteral("  "), QStringLiteral("B-1"), QStringLiteral("C-1")};
        const QStringList names{QStringLiteral("螺丝"), QString(), QStringLiteral("垫片"), QStringLiteral("螺母")};
        for (int i = 0; i < codes.size(); ++i) {
            // Each row is as wide as the caption list; the blank line (index 1) has an empty name,
            // so it gets only its spaces in the code column.
            QVariantList row(captions.size());
            row[code] = codes[i];
            if (!names[i].isEmpty()) {
                row[name] = names[i];
                // F01 takes the row index, so the three real rows get 0, 2 and 3.
                row[f01] = double(i);
                row[brand] = QStringLiteral("品牌");
            }
            rows << row;
        }
        const QString path = dir.filePath(QStringLiteral("货品资料.xlsx"));
        int next = 0;
        // The writer pulls rows through the callback until it returns false, here after the fourth
        // row.
        ExampleWorkbook::Write(path, captions, [&](QVariantList &row) {
            if (next == rows.size())
                return false;
            row = rows[next++];
            return true;
        });
        return path;
    }

private slots:
    // Test mode keeps files written under standard locations, such as the example workbooks, apart
    // from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Sink and database are fresh for each test, and an operator is logged in before the
        // importers are registered for the list screens.
        sink = TRecordingSink::Install();
        db = std::make_unique<TTestDatabase>();
        CurOperator.Clear();
        CurOperator.LoginId = QStringLiteral("sa");
        InstallMasterImporters();
    }
    void cleanup()
    {
        // Unhooks every importer and the desktop opener that init or a test set; the database is
        // released last.
        CurOperator.Clear();
        TWareListCore::KindImporter = nullptr;
        TClientListCore::KindImporter = nullptr;
        TSupplierListCore::Importer = nullptr;
        EmployeeImporter = nullptr;
        SetDesktopOpener({});
        db.reset();
    }

    // "导入" of the goods list runs the wizard through its four pages on a
    // real workbook and stores the reviewed rows.
    void fourPagesOnARealWorkbook()
    {
        // A-1 is stored beforehand, so the review page has exactly one row to mark as already
        // present.
        master::AddWare(QStringLiteral("A-1"), QStringLiteral("旧螺丝"));
        const QString path = goodsWorkbook();
        QWidget owner;
        TWareList list;
        list.SetOwnerWidget(&owner);
        bool checked = false;
        // The callback drives the wizard that list.ImportItems() opens; checked proves it ran to
        // the end.
        auto modal = AnswerModal<TDataImportFrm>([&](TDataImportFrm *frm) {
            QCOMPARE(frm->windowTitle(), QStringLiteral("导入"));
            // 1: a missing file is named and the page stays.
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::FilePage));
            QVERIFY(!frm->PriorButton()->isVisible());
            frm->FileEdit()->setText(dir.filePath(QStringLiteral("无此文件.xlsx")));
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            QCOMPARE(sink->Last(), QStringLiteral("\r\n源文件%1不存在,请检查.").arg(dir.filePath(QStringLiteral("无此文件.xlsx"))));
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::FilePage));
            frm->FileEdit()->setText(path);
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            // 2: the sheet and its rows (the blank line shown as it is).
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::SheetPage));
            QCOMPARE(frm->SheetBox()->count(), 1);
            QCOMPARE(frm->SheetBox()->currentText(), QStringLiteral("Sheet1"));
            QCOMPARE(frm->SourceTable()->rowCount(), 4);
            QCOMPARE(frm->NextButton()->text(), QStringLiteral("下一步(&N)"));
            QCOMPARE(frm->PriorButton()->text(), QStringLiteral("上一步(&P)"));
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            // 3: every target mapped by its caption; Brand then cleared.
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::MappingPage));
            // The goods importer offers 18 targets; since the workbook's captions are the targets'
            // own, target i maps to source column i.
            QCOMPARE(frm->MappingTable()->rowCount(), 18);
            QList<int> all;
            for (int i = 0; i < 18; ++i)
                all << i;
            QCOMPARE(frm->Mapping(), all);
            QCOMPARE(frm->MappingTable()->item(2, 0)->text(),
                     qobject_cast<QComboBox *>(frm->MappingTable()->cellWidget(2, 1))->currentText());
            // Clearing target 2, stepping back and then forward again shows that the mapping page
            // is rebuilt from the captions, so the change is undone.
            frm->SetMapping(2, -1); // no names
            QTest::mouseClick(frm->PriorButton(), Qt::LeftButton);
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::SheetPage));
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            QCOMPARE(frm->Mapping(), all); // rebuilt from the captions
            frm->SetMapping(4, -1); // Brand
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            // 4: the three rows; the stored code is marked.
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::ReviewPage));
            TMemDataSet *rows = frm->ReviewGrid()->DataSet();
            // Four source rows but three review rows: the line whose code is only spaces is
            // dropped.
            QCOMPARE(rows->RecordCount(), 3);
            QVERIFY(frm->ExistingLabel()->isVisibleTo(frm));
            QVERIFY(frm->ExistingLabel()->text().contains(QStringLiteral("1 行")));
            QVERIFY(frm->OkButton()->isVisible());
            QVERIFY(!frm->NextButton()->isVisible());
            // "上一步" drops the rows; "下一步" loads them again.
            QTest::mouseClick(frm->PriorButton(), Qt::LeftButton);
            QCOMPARE(frm->CurrentPage(), int(TDataImportFrm::MappingPage));
            // After going back the grid may have no data set at all, which counts as zero rows
            // here.
            QCOMPARE(frm->ReviewGrid()->DataSet() ? frm->ReviewGrid()->DataSet()->RecordCount() : 0, 0);
            QTest::mouseClick(frm->NextButton(), Qt::LeftButton);
            rows = frm->ReviewGrid()->DataSet();
            QCOMPARE(rows->RecordCount(), 3);
            // "删除" asks; cancelled nothing goes, confirmed the row goes.
            frm->ReviewGrid()->selectRow(0);
            // The first queued answer refuses the confirmation, so the row count stays at 3.
            sink->Answers = {false};
            frm->DeleteSelectedRows();
            QCOMPARE(sink->Last(), QStringLiteral("确定要删除所选中的行吗?"));
            QCOMPARE(rows->RecordCount(), 3);
            frm->ReviewGrid()->selectRow(0);
            sink->Answers = {true};
            frm->DeleteSelectedRows();
            QCOMPARE(rows->RecordCount(), 2);
            QVERIFY(!frm->ExistingLabel()->isVisibleTo(frm));
            QTest::mouseClick(frm->OkButton(), Qt::LeftButton);
            QCOMPARE(sink->Last(), QStringLiteral("\r\n恭喜,数据导入成功.\t\t"));
            QCOMPARE(frm->Progress()->value(), frm->Progress()->maximum());
            checked = true;
        });
        // ImportItems reports true once the OK button has stored the rows.
        QVERIFY(list.ImportItems());
        QVERIFY(checked);
        // Three rows: the A-1 stored beforehand plus B-1 and C-1 from the review.
        QCOMPARE(wareCount(), 3);
        // Names were mapped again when the page was rebuilt; the brand was
        // left without a column.
        QCOMPARE(Database->QueryValue(QStringLiteral("select count(*) from Ware where Code in ('B-1','C-1') "
                                                     "and Name in ('垫片','螺母') and coalesce(Brand,'')=''"))
                     .toInt(),
                 2);
    }

    // A failing save keeps the wizard on the review page with the row
    // named; a refused workbook keeps it on the file page.
    void failuresKeepThePage()
    {
        // The file starts with the zip signature but holds no archive, so opening it must fail
        // with a 损坏 message and leave the wizard on the file page.
        QFile bad(dir.filePath(QStringLiteral("坏.xlsx")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("PK\x03\x04 not really a zip");
        bad.close();
        TWareImporter importer;
        TDataImportFrm frm(importer);
        frm.show();
        frm.FileEdit()->setText(bad.fileName());
        frm.GoNext();
        QCOMPARE(frm.CurrentPage(), int(TDataImportFrm::FilePage));
        QVERIFY2(sink->Last().contains(QStringLiteral("损坏")), qPrintable(sink->Last()));

        frm.FileEdit()->setText(goodsWorkbook());
        // Two steps: from the file page to the sheet page, then on to the mapping page.
        frm.GoNext();
        frm.GoNext();
        // Target 17 is ClassId; feeding it the text of column 1 fails while the review rows load,
        // and the message names sheet row 第2行, the first row under the captions.
        frm.SetMapping(17, 1); // ClassId from the code column: text
        frm.GoNext();
        QCOMPARE(frm.CurrentPage(), int(TDataImportFrm::MappingPage));
        QVERIFY2(sink->Last().contains(QStringLiteral("第2行")), qPrintable(sink->Last()));
        frm.SetMapping(17, -1);
        frm.GoNext();
        QCOMPARE(frm.CurrentPage(), int(TDataImportFrm::ReviewPage));
        TMemDataSet *rows = frm.ReviewGrid()->DataSet();
        // Record 1 is the first review row; a ClassId with no catalogue behind it makes the save
        // fail on that row.
        rows->SetRecNo(1);
        rows->Edit();
        rows->FieldByName(QStringLiteral("ClassId"))->SetValue(4242); // no such catalogue
        rows->Post();
        frm.Finish();
        QCOMPARE(frm.CurrentPage(), int(TDataImportFrm::ReviewPage));
        QVERIFY(frm.isVisible());
        QVERIFY2(sink->Last().contains(QStringLiteral("第2行")), qPrintable(sink->Last()));
        // The failed save leaves the Ware table empty.
        QCOMPARE(wareCount(), 0);
    }

    // "打开" writes the example workbook and hands it to the desktop.
    void openExampleWritesTheWorkbook()
    {
        QList<QUrl> opened;
        // Records the URL instead of starting a program; returning true reports success.
        SetDesktopOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        TEmployeeImporter importer;
        TDataImportFrm frm(importer);
        frm.OpenExample();
        QCOMPARE(opened.size(), 1);
        const QString path = opened[0].toLocalFile();
        // The example's file name comes from the importer; for employees it ends in employee.xlsx.
        QVERIFY(path.endsWith(QStringLiteral("employee.xlsx")));
        QCOMPARE(QDir::fromNativeSeparators(frm.ExampleEdit()->text()), path);
        frm.FileEdit()->setText(path);
        // Read back as a source, the example's captions map the five employee targets to columns 0
        // to 4.
        frm.GoNext();
        frm.GoNext();
        QCOMPARE(frm.Mapping(), (QList<int>{0, 1, 2, 3, 4}));
    }

    // The example the wizard names exists as soon as the wizard shows;
    // without a program for .xlsx files the message says what is missing.
    void exampleExistsAndAMissingProgramIsNamed()
    {
        TEmployeeImporter importer;
        // Removed first, so the file found below must have been written when the wizard was built.
        QFile::remove(ExampleWorkbook::PathFor(importer));
        TDataImportFrm frm(importer);
        const QString path = QDir::fromNativeSeparators(frm.ExampleEdit()->text());
        QVERIFY(QFileInfo(path).isFile());
        // The first caption of the written sheet matches the first import target's caption.
        QCOMPARE(TSourceSheet(*TWorkbook::Open(path), 0).Captions().value(0), importer.ImportFields().value(0)->Caption());
        // An opener that reports failure brings up the message about a missing spreadsheet
        // program, and the example file stays on disk.
        SetDesktopOpener([](const QUrl &) { return false; });
        frm.OpenExample();
        QVERIFY2(sink->Last().contains(QStringLiteral("打开 .xlsx 文件需要电子表格程序")), qPrintable(sink->Last()));
        QVERIFY(QFileInfo(path).isFile());
    }

    // The other three lists' "导入" open the wizard on their own targets.
    void everyListOpensTheWizard()
    {
        QWidget owner;
        // Generic over the list types; returns the number of mapping rows the wizard showed, or -2
        // when ImportItems reports an import although the wizard was cancelled.
        const auto targetsOf = [&](auto &list) {
            list.SetOwnerWidget(&owner);
            int rowsShown = -1;
            auto modal = AnswerModal<TDataImportFrm>([&](TDataImportFrm *frm) {
                rowsShown = frm->MappingTable()->rowCount();
                frm->CancelButton()->click();
            });
            const bool imported = list.ImportItems();
            return imported ? -2 : rowsShown;
        };
        TSupplierList suppliers;
        // Suppliers and clients offer 12 targets each, employees 5.
        QCOMPARE(targetsOf(suppliers), 12);
        TEmployeeList employees;
        QCOMPARE(targetsOf(employees), 5);
        TClientList clients;
        QCOMPARE(targetsOf(clients), 12);
    }
};

XIANGBO_TEST(TestImportScreens);
#include "tst_importscreens.moc"
