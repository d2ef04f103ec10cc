#pragma once
// Shows a file in the user's file manager with the file selected: the freedesktop file-manager
// service (org.freedesktop.FileManager1.ShowItems) on the session bus, and when that is not
// there or refuses, xdg-open of the file's folder. The call does not wait for the file manager;
// a failure of both ways is silent, as opening the folder is only a convenience.

#include <QString>

void RevealInFileManager(const QString& filePath);
