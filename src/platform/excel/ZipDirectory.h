#pragma once
// A look into the central directory of a finished zip file (an XLSX workbook), to check what
// libxlsxwriter put into it.

#include <QByteArrayView>
#include <QString>

// The uncompressed size of the member of that name, or -1 when the file is no zip file (zip64
// directories included) or has no such member.
qint64 ZipMemberSize(const QString& zipPath, QByteArrayView member);
