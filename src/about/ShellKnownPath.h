#pragma once
// The path of a known folder, named by the identifier under which the other system publishes
// it (a GUID), with that system's table of the older folder numbers (CSIDL) for the same
// folders. Here both look-ups end in the desktop's own folders: the XDG user directories
// (user-dirs.dirs in the configuration folder, defaults under the home folder) and the XDG base
// directories (QStandardPaths). A folder without a sensible equivalent gives the empty text.
// Under QStandardPaths' test mode user-dirs.dirs is read from the test's configuration folder
// too; a folder it does not name still falls back under $HOME, so a test that downloads points
// HOME at a folder of its own. Qt::Core only.

#include <QString>
#include <QtGlobal>

struct KNOWNFOLDERID { // GUID layout
    quint32 Data1;
    quint16 Data2;
    quint16 Data3;
    quint8 Data4[8];
};
bool operator==(const KNOWNFOLDERID& a, const KNOWNFOLDERID& b);

extern const KNOWNFOLDERID FOLDERID_AdminTools;
extern const KNOWNFOLDERID FOLDERID_CDBurning;
extern const KNOWNFOLDERID FOLDERID_CommonAdminTools;
extern const KNOWNFOLDERID FOLDERID_CommonOEMLinks;
extern const KNOWNFOLDERID FOLDERID_CommonPrograms;
extern const KNOWNFOLDERID FOLDERID_CommonStartMenu;
extern const KNOWNFOLDERID FOLDERID_CommonStartup;
extern const KNOWNFOLDERID FOLDERID_CommonTemplates;
extern const KNOWNFOLDERID FOLDERID_ComputerFolder;
extern const KNOWNFOLDERID FOLDERID_ConnectionsFolder;
extern const KNOWNFOLDERID FOLDERID_ControlPanelFolder;
extern const KNOWNFOLDERID FOLDERID_Cookies;
extern const KNOWNFOLDERID FOLDERID_Desktop;
extern const KNOWNFOLDERID FOLDERID_Documents;
extern const KNOWNFOLDERID FOLDERID_Downloads;
extern const KNOWNFOLDERID FOLDERID_Favorites;
extern const KNOWNFOLDERID FOLDERID_Fonts;
extern const KNOWNFOLDERID FOLDERID_History;
extern const KNOWNFOLDERID FOLDERID_InternetCache;
extern const KNOWNFOLDERID FOLDERID_InternetFolder;
extern const KNOWNFOLDERID FOLDERID_LocalAppData;
extern const KNOWNFOLDERID FOLDERID_LocalizedResourcesDir;
extern const KNOWNFOLDERID FOLDERID_Music;
extern const KNOWNFOLDERID FOLDERID_NetHood;
extern const KNOWNFOLDERID FOLDERID_NetworkFolder;
extern const KNOWNFOLDERID FOLDERID_Pictures;
extern const KNOWNFOLDERID FOLDERID_PrintersFolder;
extern const KNOWNFOLDERID FOLDERID_PrintHood;
extern const KNOWNFOLDERID FOLDERID_Profile;
extern const KNOWNFOLDERID FOLDERID_ProgramData;
extern const KNOWNFOLDERID FOLDERID_ProgramFiles;
extern const KNOWNFOLDERID FOLDERID_ProgramFilesX86;
extern const KNOWNFOLDERID FOLDERID_ProgramFilesCommon;
extern const KNOWNFOLDERID FOLDERID_ProgramFilesCommonX86;
extern const KNOWNFOLDERID FOLDERID_Programs;
extern const KNOWNFOLDERID FOLDERID_PublicDesktop;
extern const KNOWNFOLDERID FOLDERID_PublicDocuments;
extern const KNOWNFOLDERID FOLDERID_PublicMusic;
extern const KNOWNFOLDERID FOLDERID_PublicPictures;
extern const KNOWNFOLDERID FOLDERID_PublicVideos;
extern const KNOWNFOLDERID FOLDERID_Recent;
extern const KNOWNFOLDERID FOLDERID_RecycleBinFolder;
extern const KNOWNFOLDERID FOLDERID_ResourceDir;
extern const KNOWNFOLDERID FOLDERID_RoamingAppData;
extern const KNOWNFOLDERID FOLDERID_SendTo;
extern const KNOWNFOLDERID FOLDERID_StartMenu;
extern const KNOWNFOLDERID FOLDERID_Startup;
extern const KNOWNFOLDERID FOLDERID_System;
extern const KNOWNFOLDERID FOLDERID_SystemX86;
extern const KNOWNFOLDERID FOLDERID_Templates;
extern const KNOWNFOLDERID FOLDERID_Videos;
extern const KNOWNFOLDERID FOLDERID_Windows;

// One row of the conversion table: a known folder and the folder number of the same folder.
struct TKnownFolderCsidl {
    const KNOWNFOLDERID* id;
    int csidl;
};
inline constexpr int KnownFolderCsidlCount = 50;
extern const TKnownFolderCsidl KnownFolderCsidlTable[KnownFolderCsidlCount];

// Whether rfid has a row (first equal row, all 16 bytes), and that row's folder number.
bool KnownFolderToCsidl(const KNOWNFOLDERID& rfid, int& csidl);

// "{374DE290-123F-4565-9164-39C4925E467B}": braces, upper-case hexadecimal, 8-4-4-4-12.
QString GuidToString(const KNOWNFOLDERID& rfid);

// The folder's path, or the empty text for a folder without an equivalent here; never throws.
QString GetKnownFolderPathNew(const KNOWNFOLDERID& rfid);
// Through the folder number of the table: throws EConvertError "Cannot convert to CSIDL - "
// and the GUID text for an identifier without a row; the empty text for a number without an
// equivalent here.
QString GetKnownFolderPathLegacy(const KNOWNFOLDERID& rfid);
// The path of a folder number (the older look-up), empty when there is no equivalent.
QString GetSpecialFolderPath(int csidl);

// The old look-up below major version 6, the new one from 6 on; may throw as the old one does.
QString GetKnownFolderPath(const KNOWNFOLDERID& rfid, int systemMajorVersion);
// The same for the running system, which always answers by identifier here.
QString GetKnownFolderPath(const KNOWNFOLDERID& rfid);
int SystemMajorVersion();

// The unit's start-up and closing steps, run first and last in the program. The other system
// prepares its component object model for the GUI thread there; the desktop's folder look-ups
// need nothing, so both steps are empty, kept so that the program's start and end order stays
// in one place.
void InitializeShellKnownPath();
void FinalizeShellKnownPath();
