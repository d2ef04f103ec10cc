#pragma once
// An independent reader of the settings file: Python's configparser (names kept as written),
// run through /usr/bin/python3.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct IniSection {
    QString name;
    QList<QPair<QString, QString>> keys; // in file order
};

// The file's sections and keys in file order; empty with *error set when the reader failed.
QList<IniSection> ReadIniWithConfigParser(const QString& path, QString* error);
