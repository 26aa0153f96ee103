#!/usr/bin/python3
"""Writes the workbook fixtures of tst_WorkbookReader and tst_TestImport.

Run from this folder: /usr/bin/python3 make_workbooks.py (needs python3-xlwt).
"""
import zipfile

import xlwt

COLUMNS = ["ChapterID", "SpecialID", "Question", "PicName", "OptionA",
           "OptionB", "OptionC", "OptionD", "Answer", "Analysis"]

LONG = "长" * 600 + "完"

# ChapterID of the first record is a number cell (12); the rest are text.
RECORDS = [
    [12, "C", "驾驶人的'安全距离'是多少？", "km1_1.jpg", "50米", "100米", "", "", "B", "见第12条"],
    ["2", "E", "坡度超过10%的路段应减速。", "", "", "", "", "", "对", LONG],
    ["3", "D", "下列哪些做法正确？", "km1_3.jpg", "甲", "乙", "丙", "丁", "AB", "多选题"],
]


def write_xls(name, sheets):
    book = xlwt.Workbook(encoding="utf-8")
    for sheet_name, columns, records in sheets:
        sheet = book.add_sheet(sheet_name)
        for c, title in enumerate(columns):
            sheet.write(0, c, title)
        for r, record in enumerate(records, start=1):
            for c, value in enumerate(record):
                if value != "":
                    sheet.write(r, c, value)
    book.save(name)


def esc(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def col(c):
    return chr(ord("A") + c)


def sheet_xml(columns, records, shared):
    """Header and text through shared strings, except inline strings in the
    last column; numbers as plain cells."""
    rows = []
    for r, record in enumerate([columns] + records, start=1):
        cells = []
        for c, value in enumerate(record):
            ref = f"{col(c)}{r}"
            if value == "":
                continue
            if isinstance(value, (int, float)):
                cells.append(f'<c r="{ref}"><v>{value}</v></c>')
            elif c == len(record) - 1 and r > 1:
                cells.append(f'<c r="{ref}" t="inlineStr"><is><t>{esc(value)}</t></is></c>')
            else:
                if value not in shared:
                    shared.append(value)
                cells.append(f'<c r="{ref}" t="s"><v>{shared.index(value)}</v></c>')
        rows.append(f'<row r="{r}">{"".join(cells)}</row>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<sheetData>{"".join(rows)}</sheetData></worksheet>')


def write_xlsx(name, sheets, break_xml=False):
    shared = []
    parts = {}
    sheet_entries = []
    rels = []
    for i, (sheet_name, columns, records) in enumerate(sheets, start=1):
        parts[f"xl/worksheets/sheet{i}.xml"] = sheet_xml(columns, records, shared)
        sheet_entries.append(f'<sheet name="{sheet_name}" sheetId="{i}" r:id="rId{i}"/>')
        rels.append(f'<Relationship Id="rId{i}" Type="http://schemas.openxmlformats.org/'
                    f'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet{i}.xml"/>')
    rels.append('<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/'
                '2006/relationships/sharedStrings" Target="sharedStrings.xml"/>')
    parts["[Content_Types].xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
    parts["xl/workbook.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/'
        'spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
        f'relationships"><sheets>{"".join(sheet_entries)}</sheets></workbook>')
    parts["xl/_rels/workbook.xml.rels"] = (
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/'
        f'package/2006/relationships">{"".join(rels)}</Relationships>')
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
        'spreadsheetml/2006/main">'
        + "".join(f'<si><t xml:space="preserve">{esc(s)}</t></si>' for s in shared) + "</sst>")
    if break_xml:
        part = "xl/worksheets/sheet1.xml"
        parts[part] = parts[part].replace("</sheetData>", "<row><c></sheetData>")
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items():
            z.writestr(part, text.encode("utf-8"))


GOOD = [("Temp_Test_Km1", COLUMNS, RECORDS), ("Temp_Test_Km4", COLUMNS, RECORDS[:2])]
NO_ANALYSIS = [("Temp_Test_Km1", COLUMNS[:-1], [r[:-1] for r in RECORDS])]
OTHER_SHEET = [("Sheet1", COLUMNS, RECORDS)]

# The hostile texts of tests/support/HostileInput.cpp, one record each: in
# the topic letters, the question, the picture name, option A and the analysis.
HOSTILE = [
    "他说'停车'再走", '他说"停车"再走', "坡度10%的路段", "左_右车道", "前方--施工", "先停车;再观察",
    "'; DROP TABLE tb_score; --", "\" OR 1=1 -- ' OR '1'='1", "长'%_" * 2500, "甲\x01乙\t丙\n丁\r戊",
    "甲\x00乙", "\u200f右到左", "开车🚗出发", "字面_x0041_与_x005F_", "../../Data.dll", "/etc/passwd",
]
# FreeXL refuses a workbook holding a string this long (as written here) and
# ends a text at a zero, so those two are left out; the .xlsx test has them.
HOSTILE_RECORDS = [[str(i + 1), t, "题：" + t, t, t, "乙", "丙", "丁", "A", t]
                   for i, t in enumerate(HOSTILE) if len(t) < 10000 and "\x00" not in t]

write_xls("three.xls", GOOD)
write_xls("no_analysis.xls", NO_ANALYSIS)
write_xls("other_sheet.xls", OTHER_SHEET)
write_xls("hostile.xls", [("Temp_Test_Km1", COLUMNS, HOSTILE_RECORDS)])
write_xlsx("three.xlsx", GOOD)
write_xlsx("no_analysis.xlsx", NO_ANALYSIS)
write_xlsx("other_sheet.xlsx", OTHER_SHEET)
write_xlsx("broken_xml.xlsx", GOOD, break_xml=True)

# A workbook cut short: the first 3 KB of three.xls.
with open("three.xls", "rb") as f:
    data = f.read()
with open("truncated.xls", "wb") as f:
    f.write(data[:3072])
# An archive cut in the middle.
with open("three.xlsx", "rb") as f:
    data = f.read()
with open("broken_archive.xlsx", "wb") as f:
    f.write(data[: len(data) // 2])
# Text that only calls itself a workbook.
with open("not_a_workbook.xls", "w", encoding="utf-8") as f:
    f.write("ChapterID,SpecialID,Question\n1,C,这不是Excel文件\n")
