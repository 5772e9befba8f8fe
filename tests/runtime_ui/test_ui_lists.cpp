// Items of rings and list boxes, table cells and rows, pictures.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <sys/stat.h>

#include "ui_fixture.h"

// Ring 11 starts with three items. Appending "38400" (value 3) at index -1 makes four. Inserting
// "2400" (value 9) at index 0 makes five and moves every earlier item up by one index.
TEST_F(UiTest, RingItemsInsertDeleteAndLookUp) {
    int n = 0;
    ASSERT_EQ(GetNumListItems(panel, 11, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(InsertListItem(panel, 11, -1, "38400", 3), 0);
    EXPECT_EQ(InsertListItem(panel, 11, 0, "2400", 9), 0);
    ASSERT_EQ(GetNumListItems(panel, 11, &n), 0);
    EXPECT_EQ(n, 5);
    // The selection stays on the same item (9600) although one came before it.
    long long v = -1;
    // The value read is the chosen item's own value, 1. Its index reads 2 because the insert at
    // index 0 moved it up from 1.
    ASSERT_EQ(GetCtrlVal(panel, 11, &v), 0);
    EXPECT_EQ(v, 1);
    int idx = -1;
    ASSERT_EQ(GetCtrlIndex(panel, 11, &idx), 0);
    EXPECT_EQ(idx, 2);
    char label[16];
    // Index 4 is the last of the five items, which is the appended "38400".
    ASSERT_EQ(GetLabelFromIndex(panel, 11, 4, label), 0);
    EXPECT_STREQ(label, "38400");
    int value = 0;
    ASSERT_EQ(GetValueFromIndex(panel, 11, 0, &value), 0);
    EXPECT_EQ(value, 9);
    // A value maps back to the index of the item that carries it: 3 gives index 4. A value that no
    // item carries, such as 77, returns UIE_BAD_VALUE.
    ASSERT_EQ(GetIndexFromValue(panel, 11, &idx, 3), 0);
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(GetIndexFromValue(panel, 11, &idx, 77), UIE_BAD_VALUE);
    // Replace, then delete to the end.
    ASSERT_EQ(ReplaceListItem(panel, 11, 0, "1200", 8), 0);
    ASSERT_EQ(GetLabelFromIndex(panel, 11, 0, label), 0);
    EXPECT_STREQ(label, "1200");
    // A count of -1 deletes from index 3 through the end. Of five items, indices 3 and 4 go and
    // three are left.
    EXPECT_EQ(DeleteListItem(panel, 11, 3, -1), 0);
    ASSERT_EQ(GetNumListItems(panel, 11, &n), 0);
    EXPECT_EQ(n, 3);
    // After the replace and the delete, index 2 still holds the item whose value is 1.
    ASSERT_EQ(SetCtrlIndex(panel, 11, 2), 0);
    ASSERT_EQ(GetCtrlVal(panel, 11, &v), 0);
    EXPECT_EQ(v, 1);
    // The ring is a QComboBox, and its items and current index must follow the calls above.
    auto* cb = WidgetAs<QComboBox>(panel, 11);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->count(), 3);
    EXPECT_EQ(cb->itemText(0), QStringLiteral("1200"));
    EXPECT_EQ(cb->currentIndex(), 2);
    // Indices outside the ring.
    EXPECT_EQ(SetCtrlIndex(panel, 11, 3), UIE_INDEX);
    EXPECT_EQ(GetLabelFromIndex(panel, 11, -1, label), UIE_INDEX);
    EXPECT_EQ(InsertListItem(panel, 11, 9, "x", 1), UIE_INDEX);
    EXPECT_EQ(DeleteListItem(panel, 11, 5, 1), UIE_INDEX);
    // Item operations on a control that has no items.
    EXPECT_EQ(InsertListItem(panel, 2, -1, "x", 1), UIE_BAD_CONTROL);
}

// List 12 holds text values. After ClearListCtrl, GetCtrlIndex reports -1 rather than failing.
TEST_F(UiTest, ListOfPortsWithTextValues) {
    ASSERT_EQ(ClearListCtrl(panel, 12), 0);
    int n = -1, idx = 5;
    ASSERT_EQ(GetNumListItems(panel, 12, &n), 0);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(GetCtrlIndex(panel, 12, &idx), 0);
    EXPECT_EQ(idx, -1);
    char value[16];
    EXPECT_EQ(GetCtrlVal(panel, 12, value), UIE_INDEX);  // nothing chosen in an empty list

    const char* ports[] = {"COM1", "COM3", "COM7"};
    // Each port name is passed as both its label and its value, so the list's values are strings.
    for (const char* p : ports) ASSERT_EQ(InsertListItem(panel, 12, -1, p, p), 0);
    ASSERT_EQ(SetCtrlVal(panel, 12, "COM7"), 0);
    ASSERT_EQ(GetCtrlVal(panel, 12, value), 0);
    EXPECT_STREQ(value, "COM7");
    // The text form of GetValueFromIndex takes the buffer size, unlike the integer form used on
    // the ring.
    ASSERT_EQ(GetValueFromIndex(panel, 12, 1, value, sizeof value), 0);
    EXPECT_STREQ(value, "COM3");
    ASSERT_EQ(GetIndexFromValue(panel, 12, &idx, "COM3"), 0);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(DeleteListItem(panel, 12, 2, 1), 0);  // the chosen item goes: the last one left is chosen
    ASSERT_EQ(GetCtrlIndex(panel, 12, &idx), 0);
    EXPECT_EQ(idx, 1);
    // The widget's current row has to agree with the index that GetCtrlIndex reports.
    auto* lw = WidgetAs<QListWidget>(panel, 12);
    ASSERT_NE(lw, nullptr);
    EXPECT_EQ(lw->count(), 2);
    EXPECT_EQ(lw->currentRow(), 1);
}

TEST_F(UiTest, ListRowsKeepAFixedPitchWhateverTheFont) {
    // A program marks the chosen item with a text message beside its row, so
    // row i must start 2 + 14 * i pixels below the list's top edge, 2 pixels
    // in from its left edge, for any font.
    ASSERT_EQ(ClearListCtrl(panel, 12), 0);
    for (int i = 0; i < 5; ++i) {
        std::string t = "Type " + std::to_string(i);
        ASSERT_EQ(InsertListItem(panel, 12, -1, t.c_str(), t.c_str()), 0);
    }
    auto* lw = WidgetAs<QListWidget>(panel, 12);
    ASSERT_NE(lw, nullptr);
    const int fonts[] = {0, 6, 11, 24};  // 0: the installed default
    for (int px : fonts) {
        SCOPED_TRACE(px);
        if (px) {
            QFont f = lw->font();
            f.setPixelSize(px);
            lw->setFont(f);
        }
        // The list is laid out again after each font change, so that visualItemRect reflects the
        // new font.
        lw->doItemsLayout();
        for (int i = 0; i < lw->count(); ++i) {
            SCOPED_TRACE(i);
            QRect r = lw->visualItemRect(lw->item(i));
            // visualItemRect is in viewport coordinates. Mapping to the list adds the frame, so
            // row 3 must start at 2 + 14 * 3 = 44.
            QPoint topLeft = lw->viewport()->mapTo(lw, r.topLeft());
            EXPECT_EQ(topLeft.y(), 2 + 14 * i);
            EXPECT_EQ(topLeft.x(), 2);
            // The row height stays at 14 pixels even with a 24-pixel font.
            EXPECT_EQ(r.height(), 14);
        }
    }
}

// MakePoint takes a column and then a row, both counted from 1. The cell (1, 3) is the widget's
// row 2, column 0.
TEST_F(UiTest, TableCellsOfEachKind) {
    int rows = 0;
    ASSERT_EQ(GetNumTableRows(panel, 13, &rows), 0);
    EXPECT_EQ(rows, 3);
    int v = 0;
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 2), &v), 0);
    EXPECT_EQ(v, 200);  // from the file
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 3), 1000), 0);
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 3), &v), 0);
    EXPECT_EQ(v, 1000);
    // A value above the column's maximum is stored as the maximum and does not return an error.
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 3), 40000), 0);  // column range 0..30000
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 3), &v), 0);
    EXPECT_EQ(v, 30000);

    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(2, 1), "stored"), 0);
    char text[16];
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(2, 1), text, sizeof text), 0);
    EXPECT_STREQ(text, "stored");

    // Ring cell: chosen by index, read as the item's text.
    ASSERT_EQ(SetTableCellValFromIndex(panel, 13, MakePoint(3, 1), 2), 0);
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(3, 1), text, sizeof text), 0);
    EXPECT_STREQ(text, "Even");
    // Setting a ring cell by its text chooses the matching item, which here sits at index 1.
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(3, 1), "Odd"), 0);
    int idx = -1;
    ASSERT_EQ(GetTableCellValIndex(panel, 13, MakePoint(3, 1), &idx), 0);
    EXPECT_EQ(idx, 1);
    // Text that no ring item carries is refused until InsertTableCellRingItem appends an item with
    // that text.
    EXPECT_EQ(SetTableCellVal(panel, 13, MakePoint(3, 1), "Mark"), UIE_BAD_VALUE);
    ASSERT_EQ(InsertTableCellRingItem(panel, 13, MakePoint(3, 1), -1, "Mark"), 0);
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(3, 1), "Mark"), 0);

    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    // Each check maps a 1-based point to 0-based widget coordinates. Cell (1, 3) is item(2, 0),
    // and the ring at (3, 1) is cellWidget(0, 2).
    EXPECT_EQ(tw->item(2, 0)->text(), QStringLiteral("30000"));
    EXPECT_EQ(tw->item(0, 1)->text(), QStringLiteral("stored"));
    auto* ring = qobject_cast<QComboBox*>(tw->cellWidget(0, 2));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->currentText(), QStringLiteral("Mark"));
    EXPECT_EQ(tw->verticalHeaderItem(0)->text(), QStringLiteral("P1"));
    // The number column can be edited, while the text column of cell (2, 1) cannot.
    EXPECT_TRUE(tw->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tw->item(0, 1)->flags() & Qt::ItemIsEditable);  // an indicator column

    // Cells outside the table.
    EXPECT_EQ(SetTableCellVal(panel, 13, MakePoint(5, 1), 1), UIE_INDEX);
    EXPECT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 4), 1), UIE_INDEX);
    EXPECT_EQ(SetTableCellVal(panel, 13, MakePoint(0, 1), 1), UIE_INDEX);
    EXPECT_EQ(SetTableCellVal(panel, 2, MakePoint(1, 1), 1), UIE_BAD_CONTROL);
}

TEST_F(UiTest, TableCellAttributesDimmingAndColours) {
    // Dimming cell (4, 2) disables the push button at widget cell (1, 3). The button in the row
    // above stays enabled.
    ASSERT_EQ(SetTableCellAttribute(panel, 13, MakePoint(4, 2), ATTR_CELL_DIMMED, 1), 0);
    ASSERT_EQ(SetTableCellAttribute(panel, 13, MakePoint(1, 2), ATTR_TEXT_BGCOLOR, COLOR_RED), 0);
    ASSERT_EQ(SetTableCellAttribute(panel, 13, MakePoint(1, 2), ATTR_TEXT_COLOR, COLOR_BLUE), 0);
    int v = 0;
    ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(4, 2), ATTR_CELL_DIMMED, &v), 0);
    EXPECT_EQ(v, 1);
    // A cell that was never dimmed reads 0.
    ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(4, 1), ATTR_CELL_DIMMED, &v), 0);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(1, 2), ATTR_TEXT_BGCOLOR, &v), 0);
    EXPECT_EQ(v, COLOR_RED);

    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    auto* button = qobject_cast<QPushButton*>(tw->cellWidget(1, 3));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(qobject_cast<QPushButton*>(tw->cellWidget(0, 3))->isEnabled());
    EXPECT_EQ(tw->item(1, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(tw->item(1, 0)->foreground().color(), QColor(0, 0, 255));

    // A column attribute reaches every cell of the column.
    ASSERT_EQ(SetTableColumnAttribute(panel, 13, 1, ATTR_CELL_DIMMED, 1), 0);
    for (int row = 1; row <= 3; ++row) {
        ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(1, row), ATTR_CELL_DIMMED, &v), 0);
        EXPECT_EQ(v, 1);
        // Dimming a number cell also clears its editable flag.
        EXPECT_FALSE(tw->item(row - 1, 0)->flags() & Qt::ItemIsEditable);
    }
    // Column 2 and row 2 map to the headers at widget index 1.
    ASSERT_EQ(SetTableColumnAttribute(panel, 13, 2, ATTR_LABEL_TEXT, "Status"), 0);
    EXPECT_EQ(tw->horizontalHeaderItem(1)->text(), QStringLiteral("Status"));
    ASSERT_EQ(SetTableRowAttribute(panel, 13, 2, ATTR_LABEL_TEXT, "Parity"), 0);
    EXPECT_EQ(tw->verticalHeaderItem(1)->text(), QStringLiteral("Parity"));
}

// The table starts with three rows. Inserting two rows at row 2 makes five, and the old row 3,
// holding 33, becomes row 5.
TEST_F(UiTest, TableRowsAndActiveCell) {
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 1), 11), 0);
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(1, 3), 33), 0);
    ASSERT_EQ(InsertTableRows(panel, 13, 2, 2, CELL_USE_COLUMN), 0);
    int rows = 0;
    ASSERT_EQ(GetNumTableRows(panel, 13, &rows), 0);
    EXPECT_EQ(rows, 5);
    int v = 0;
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 5), &v), 0);
    EXPECT_EQ(v, 33);  // the rows after the insert moved down
    int type = -1;
    ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(3, 2), ATTR_CELL_TYPE, &type), 0);
    EXPECT_EQ(type, CELL_RING);  // new cells take their column's kind
    // Index -1 appends row 6, and CELL_STRING gives it text cells instead of its column's kind.
    ASSERT_EQ(InsertTableRows(panel, 13, -1, 1, CELL_STRING), 0);
    ASSERT_EQ(GetTableCellAttribute(panel, 13, MakePoint(1, 6), ATTR_CELL_TYPE, &type), 0);
    EXPECT_EQ(type, CELL_STRING);
    // Deleting two rows from row 2 removes the two inserted rows, so 33 is back at row 3. The
    // table now has four rows.
    ASSERT_EQ(DeleteTableRows(panel, 13, 2, 2), 0);
    ASSERT_EQ(GetTableCellVal(panel, 13, MakePoint(1, 3), &v), 0);
    EXPECT_EQ(v, 33);
    // A count of -1 deletes from row 2 through the end, which leaves one row.
    ASSERT_EQ(DeleteTableRows(panel, 13, 2, -1), 0);
    ASSERT_EQ(GetNumTableRows(panel, 13, &rows), 0);
    EXPECT_EQ(rows, 1);
    int attr = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 13, ATTR_NUM_ROWS, &attr), 0);
    EXPECT_EQ(attr, 1);
    EXPECT_EQ(WidgetAs<QTableWidget>(panel, 13)->rowCount(), 1);
    // With one row, row 2 cannot be deleted and row 9 cannot take an insert.
    EXPECT_EQ(DeleteTableRows(panel, 13, 2, 1), UIE_INDEX);
    EXPECT_EQ(InsertTableRows(panel, 13, 9, 1, CELL_USE_COLUMN), UIE_INDEX);

    // After appending two rows there are three. The active cell at row 3 is the widget's current
    // row 2.
    ASSERT_EQ(InsertTableRows(panel, 13, -1, 2, CELL_USE_COLUMN), 0);
    ASSERT_EQ(SetActiveTableCell(panel, 13, MakePoint(2, 3)), 0);
    Point pt;
    ASSERT_EQ(GetActiveTableCell(panel, 13, &pt), 0);
    EXPECT_EQ(pt.x, 2);
    EXPECT_EQ(pt.y, 3);
    EXPECT_EQ(WidgetAs<QTableWidget>(panel, 13)->currentRow(), 2);
    EXPECT_EQ(SetActiveTableCell(panel, 13, MakePoint(2, 9)), UIE_INDEX);
}

TEST_F(UiTest, PictureFromFileAndCopyBetweenPictures) {
    auto* src = WidgetAs<QLabel>(panel, 14);
    auto* dst = WidgetAs<QLabel>(panel, 15);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    ASSERT_FALSE(src->pixmap().isNull());  // red, from the panel file
    EXPECT_TRUE(dst->pixmap().isNull());
    // CopyPicture gives picture 15 a pixmap with the same pixels as picture 14.
    ASSERT_EQ(CopyPicture(panel, 14, panel, 15), 0);
    ASSERT_FALSE(dst->pixmap().isNull());
    EXPECT_EQ(dst->pixmap().toImage().pixelColor(1, 1), QColor(255, 0, 0));

    // A picture file named the Windows way, relative to the working folder.
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(mkdir("rsc", 0755), 0);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QStringLiteral("rsc/u04_mV.png")));
    // The backslash path resolves to the file saved as rsc/u04_mV.png.
    ASSERT_EQ(DisplayImageFile(panel, 14, "rsc\\u04_mV.png"), 0);
    ASSERT_EQ(CopyPicture(panel, 14, panel, 15), 0);
    EXPECT_EQ(dst->pixmap().toImage().pixelColor(1, 1), QColor(0, 0, 255));

    // A file that cannot be found returns an error and leaves the shown picture unchanged.
    EXPECT_EQ(DisplayImageFile(panel, 14, "rsc\\missing.png"), UIE_FILE_NOT_FOUND);
    EXPECT_EQ(src->pixmap().toImage().pixelColor(1, 1), QColor(0, 0, 255));  // kept
    EXPECT_EQ(CopyPicture(panel, 14, panel, 2), UIE_BAD_CONTROL);  // not a picture
}

// The progress indicator's value is read back as a double.
TEST_F(UiTest, ProgressIndicator) {
    ASSERT_EQ(SetCtrlVal(panel, 16, 5), 0);
    double d = 0;
    ASSERT_EQ(GetCtrlVal(panel, 16, &d), 0);
    EXPECT_DOUBLE_EQ(d, 5);
    // The maximum can be set and read back as an integer. A later value of 25 is then held at 20.
    ASSERT_EQ(SetCtrlAttribute(panel, 16, ATTR_MAX_VALUE, 20), 0);
    int mx = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 16, ATTR_MAX_VALUE, &mx), 0);
    EXPECT_EQ(mx, 20);
    ASSERT_EQ(SetCtrlVal(panel, 16, 25), 0);  // coerced to the maximum
    ASSERT_EQ(GetCtrlVal(panel, 16, &d), 0);
    EXPECT_DOUBLE_EQ(d, 20);
}
