#!/usr/bin/python3
"""Writes shown.xls and shown.xlsx: cells as a spreadsheet program writes them
(formulas with their results, dates, times, percentages, booleans, long
numbers), for the table of tst_WorkbookReader.

Run from this folder: /usr/bin/python3 make_shown_workbooks.py (needs
Gnumeric's ssconvert: apt-get install gnumeric). The workbook is written as
Gnumeric's own file and converted by ssconvert, so both files are what
Gnumeric writes.
"""
import subprocess
import tempfile
from xml.sax.saxutils import escape

# Case name, Gnumeric value type (40 number, 20 boolean, 60 text, None for a
# formula), value or formula, number format.
CASES = [
    ("date m/d/yyyy", 40, "44652", "m/d/yyyy"),
    ("date yyyy-mmm-dd", 40, "44652", "yyyy-mmm-dd"),
    ("date 年月日", 40, "44652", 'yyyy"年"m"月"d"日"'),
    ("time h:mm", 40, "0.520833333333333", "h:mm"),
    ("time h:mm:ss", 40, "0.520844907407407", "h:mm:ss"),
    ("date and time", 40, "44652.5208333333", "yyyy-mm-dd hh:mm"),
    ("percent 0%", 40, "0.5", "0%"),
    ("percent 0.00%", 40, "0.125", "0.00%"),
    ("boolean true", 20, "TRUE", None),
    ("boolean false", 20, "FALSE", None),
    ("formula number", None, "=1+2", None),
    ("formula text", None, '="甲"&"乙"', None),
    ("formula date", None, "=DATE(2022,4,1)", "yyyy-mm-dd"),
    ("formula boolean", None, "=1<2", None),
    ("formula error", None, "=1/0", None),
    ("long whole number", 40, "1234567890123456", None),
    ("longer than a double holds", 40, "12345678901234567", None),
    ("fraction", 40, "2.5", None),
    ("text", 60, "第12条", None),
]


def cell(row, col, value_type, value):
    attrs = f'Row="{row}" Col="{col}"'
    if value_type is not None:
        attrs += f' ValueType="{value_type}"'
    return f"<gnm:Cell {attrs}>{escape(value)}</gnm:Cell>"


def style(row, col, fmt):
    """The number format of one cell, given as a cell style is."""
    quoted = escape(fmt, {'"': "&quot;"})
    return (f'<gnm:StyleRegion startCol="{col}" startRow="{row}" endCol="{col}" endRow="{row}">'
            f'<gnm:Style Format="{quoted}"/></gnm:StyleRegion>')


def gnumeric_xml():
    cells = [cell(0, 0, 60, "Case"), cell(0, 1, 60, "Value")]
    styles = []
    for row, (name, value_type, value, fmt) in enumerate(CASES, start=1):
        cells.append(cell(row, 0, 60, name))
        cells.append(cell(row, 1, value_type, value))
        if fmt:
            styles.append(style(row, 1, fmt))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            '<gnm:SheetNameIndex><gnm:SheetName>Temp_Test_Km1</gnm:SheetName></gnm:SheetNameIndex>'
            '<gnm:Sheets><gnm:Sheet><gnm:Name>Temp_Test_Km1</gnm:Name>'
            f'<gnm:MaxCol>1</gnm:MaxCol><gnm:MaxRow>{len(CASES)}</gnm:MaxRow>'
            f'<gnm:Styles>{"".join(styles)}</gnm:Styles>'
            f'<gnm:Cells>{"".join(cells)}</gnm:Cells>'
            '</gnm:Sheet></gnm:Sheets></gnm:Workbook>\n')


with tempfile.TemporaryDirectory() as folder:
    source = f"{folder}/shown.gnumeric"
    with open(source, "w", encoding="utf-8") as f:
        f.write(gnumeric_xml())
    subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", source, "shown.xls"], check=True)
    subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:xlsx2", source, "shown.xlsx"], check=True)
