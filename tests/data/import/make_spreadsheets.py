#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the import tests (run from this folder).

Needs Debian's python3-xlwt and python3-xlsxwriter; the outputs are committed, so
the tests themselves need neither.

national.xls / national.xlsx: an export in the national layout with its title row,
text, whole and decimal numbers, real date cells and a few empty cells.
national.ods: the first rows of the same export as an OpenDocument spreadsheet.
protected.xls: a workbook that opens with the record Excel writes into a file saved
with a password (FILEPASS).
protected.xlsx: the container Excel writes for a workbook saved with a password (a
compound file holding the streams EncryptionInfo and EncryptedPackage instead of a zip).
"""
import datetime
import struct
import zipfile
from xml.sax.saxutils import escape

import xlsxwriter
import xlwt

TITLES = ["Tipologia", "Codice fiscale", "Cognome", "Nome", "Data nascita", "Settore",
          "Prov.", "Data iscrizione", "N° iscrizione", "Ufficio", "Materia",
          "Ruolo-qualifica", "Ente pagante", "Pagante", "Comune res.", "Prov. res.",
          "Indirizzo", "N° civico", "CAP", "Telefono", "Cellulare", "E-mail"]

D = datetime.datetime
ROWS = [
    ["ORVIA", "RSSMRA70T25G113X", "Rossi", "Mario", D(1970, 12, 25), "SCUOLA", "OR",
     D(2020, 9, 1), 1234, "IC ORISTANO 1", "A001", "DOCENTE SCUOLA PRIMARIA", "TESORO",
     "Sì", "Oristano", "OR", "Via Roma", 12, 9170, "0783 1234", "333 1234567",
     "mario.rossi@example.it"],
    ["ORVIA", "BNCNCL81A41B354Y", "Bianchi", "Nicolò", D(1981, 1, 1), "SCUOLA", "OR",
     None, 77, "LICEO DE CASTRO", "A012", "SUPPLENTE", None, "No", "Cagliari", "CA",
     "Via Dante", "3/B", 9100, None, None, None],
    ["ORVIA", "VRDGNN65M10A001Z", "Verdi", "Giovanni", None, 2.5, "OR", D(1999, 2, 28),
     -4, "", "", "", "", "", "", "", "", "", "", "", "", ""],
]


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Iscritti")
    date_style = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    for c, t in enumerate(TITLES):
        sheet.write(0, c, t)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if v is None or v == "":
                continue
            if isinstance(v, datetime.datetime):
                sheet.write(r, c, v, date_style)
            else:
                sheet.write(r, c, v)
    book.add_sheet("Altro").write(0, 0, "non letto")
    book.save(path)


def write_xlsx(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Iscritti")
    date_format = book.add_format({"num_format": "dd/mm/yyyy"})
    for c, t in enumerate(TITLES):
        sheet.write_string(0, c, t)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if v is None or v == "":
                continue
            if isinstance(v, datetime.datetime):
                sheet.write_datetime(r, c, v, date_format)
            elif isinstance(v, str):
                sheet.write_string(r, c, v)
            else:
                sheet.write_number(r, c, v)
    book.add_worksheet("Altro").write_string(0, 0, "non letto")
    book.close()


class LockedWorkbook(xlwt.Workbook):
    def get_biff_data(self):
        data = super().get_biff_data()
        # Right after the workbook's BOF record (4-byte header + 16 bytes): FILEPASS,
        # XOR obfuscation with a key and a verifier.
        filepass = struct.pack("<HHHHH", 0x002F, 6, 0, 0x1234, 0x5678)
        return data[:20] + filepass + data[20:]


def write_protected_xls(path):
    book = LockedWorkbook(encoding="utf-8")
    sheet = book.add_sheet("Iscritti")
    sheet.write(0, 0, "Tipologia")
    sheet.write(1, 0, "ORVIA")
    book.save(path)


def write_protected_xlsx(path):
    free, end, fat_sector, no_stream = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    stream_size = 4096  # at the mini-stream cutoff, so both streams live in normal sectors
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16)
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, end, 0, end, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", free) * 108
    fat = [fat_sector, end] + list(range(3, 10)) + [end] + list(range(11, 18)) + [end]
    fat += [free] * (128 - len(fat))

    def entry(name, kind, left, right, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0" if name else b""
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1)
                + struct.pack("<III", left, right, child) + bytes(16 + 4 + 16)
                + struct.pack("<IQ", start, size))

    directory = (entry("Root Entry", 5, no_stream, no_stream, 1, end, 0)
                 + entry("EncryptionInfo", 2, no_stream, 2, no_stream, 2, stream_size)
                 + entry("EncryptedPackage", 2, no_stream, no_stream, no_stream, 10, stream_size)
                 + entry("", 0, no_stream, no_stream, no_stream, 0, 0))
    info = struct.pack("<HHI", 4, 4, 0x40).ljust(stream_size, b"\0")
    package = struct.pack("<Q", 2048).ljust(stream_size, b"\x5A")
    with open(path, "wb") as f:
        f.write(header + struct.pack("<128I", *fat) + directory + info + package)


def write_ods(path):
    def cell(v):
        if v is None or v == "":
            return "<table:table-cell/>"
        if isinstance(v, datetime.datetime):
            return ('<table:table-cell office:value-type="date" office:date-value="%s"><text:p>%s</text:p>'
                    "</table:table-cell>" % (v.strftime("%Y-%m-%d"), v.strftime("%d/%m/%Y")))
        if isinstance(v, str):
            return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)
        return ('<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (v, v))

    rows = "".join("<table:table-row>%s</table:table-row>" % "".join(cell(v) for v in row)
                   for row in [TITLES] + ROWS)
    content = ('<?xml version="1.0" encoding="UTF-8"?>'
               '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
               '<office:body><office:spreadsheet><table:table table:name="Iscritti">%s</table:table>'
               '<table:table table:name="Altro"><table:table-row><table:table-cell office:value-type="string">'
               "<text:p>non letto</text:p></table:table-cell></table:table-row></table:table>"
               "</office:spreadsheet></office:body></office:document-content>" % rows)
    manifest = ('<?xml version="1.0" encoding="UTF-8"?>'
                '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
                'manifest:version="1.2"><manifest:file-entry manifest:full-path="/" '
                'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                "</manifest:manifest>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", content)
        z.writestr("META-INF/manifest.xml", manifest)


write_xls("national.xls")
write_ods("national.ods")
write_xlsx("national.xlsx")
write_protected_xls("protected.xls")
write_protected_xlsx("protected.xlsx")
