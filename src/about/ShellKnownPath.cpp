/*
 * Maps a folder identifier (GUID) or an older folder number onto one of the desktop's folders and
 * returns that folder's path. Both look-ups go through the private Place enumeration.
 * PlaceOfFolder matches an identifier against a fixed list, PlaceOfCsidl switches on a number, and
 * PathOf turns the Place into a path, either from user-dirs.dirs through XdgUserDir or from
 * QStandardPaths. GetKnownFolderPath takes the identifier look-up, or below major version 6 the
 * route through KnownFolderCsidlTable, which throws for an identifier without a row. The tables
 * are constant and no look-up keeps state, so calls need no particular order.
 */
#include "about/ShellKnownPath.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstring>

// Compares field by field, so any padding the layout may hold never affects the result. Data4's
// eight bytes go through memcmp because a C array has no usable ==.
bool operator==(const KNOWNFOLDERID& a, const KNOWNFOLDERID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// The identifiers as the other system publishes them.
const KNOWNFOLDERID FOLDERID_AdminTools = {
    0x724EF170, 0xA42D, 0x4FEF, {0x9F, 0x26, 0xB6, 0x0E, 0x84, 0x6F, 0xBA, 0x4F}};
const KNOWNFOLDERID FOLDERID_CDBurning = {
    0x9E52AB10, 0xF80D, 0x49DF, {0xAC, 0xB8, 0x43, 0x30, 0xF5, 0x68, 0x78, 0x55}};
const KNOWNFOLDERID FOLDERID_CommonAdminTools = {
    0xD0384E7D, 0xBAC3, 0x4797, {0x8F, 0x14, 0xCB, 0xA2, 0x29, 0xB3, 0x92, 0xB5}};
const KNOWNFOLDERID FOLDERID_CommonOEMLinks = {
    0xC1BAE2D0, 0x10DF, 0x4334, {0xBE, 0xDD, 0x7A, 0xA2, 0x0B, 0x22, 0x7A, 0x9D}};
const KNOWNFOLDERID FOLDERID_CommonPrograms = {
    0x0139D44E, 0x6AFE, 0x49F2, {0x86, 0x90, 0x3D, 0xAF, 0xCA, 0xE6, 0xFF, 0xB8}};
const KNOWNFOLDERID FOLDERID_CommonStartMenu = {
    0xA4115719, 0xD62E, 0x491D, {0xAA, 0x7C, 0xE7, 0x4B, 0x8B, 0xE3, 0xB0, 0x67}};
const KNOWNFOLDERID FOLDERID_CommonStartup = {
    0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}};
const KNOWNFOLDERID FOLDERID_CommonTemplates = {
    0xB94237E7, 0x57AC, 0x4347, {0x91, 0x51, 0xB0, 0x8C, 0x6C, 0x32, 0xD1, 0xF7}};
const KNOWNFOLDERID FOLDERID_ComputerFolder = {
    0x0AC0837C, 0xBBF8, 0x452A, {0x85, 0x0D, 0x79, 0xD0, 0x8E, 0x66, 0x7C, 0xA7}};
const KNOWNFOLDERID FOLDERID_ConnectionsFolder = {
    0x6F0CD92B, 0x2E97, 0x45D1, {0x88, 0xFF, 0xB0, 0xD1, 0x86, 0xB8, 0xDE, 0xDD}};
const KNOWNFOLDERID FOLDERID_ControlPanelFolder = {
    0x82A74AEB, 0xAEB4, 0x465C, {0xA0, 0x14, 0xD0, 0x97, 0xEE, 0x34, 0x6D, 0x63}};
const KNOWNFOLDERID FOLDERID_Cookies = {
    0x2B0F765D, 0xC0E9, 0x4171, {0x90, 0x8E, 0x08, 0xA6, 0x11, 0xB8, 0x4F, 0xF6}};
const KNOWNFOLDERID FOLDERID_Desktop = {
    0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
const KNOWNFOLDERID FOLDERID_Documents = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
const KNOWNFOLDERID FOLDERID_Downloads = {
    0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
const KNOWNFOLDERID FOLDERID_Favorites = {
    0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}};
const KNOWNFOLDERID FOLDERID_Fonts = {
    0xFD228CB7, 0xAE11, 0x4AE3, {0x86, 0x4C, 0x16, 0xF3, 0x91, 0x0A, 0xB8, 0xFE}};
const KNOWNFOLDERID FOLDERID_History = {
    0xD9DC8A3B, 0xB784, 0x432E, {0xA7, 0x81, 0x5A, 0x11, 0x30, 0xA7, 0x59, 0x63}};
const KNOWNFOLDERID FOLDERID_InternetCache = {
    0x352481E8, 0x33BE, 0x4251, {0xBA, 0x85, 0x60, 0x07, 0xCA, 0xED, 0xCF, 0x9D}};
const KNOWNFOLDERID FOLDERID_InternetFolder = {
    0x4D9F7874, 0x4E0C, 0x4904, {0x96, 0x7B, 0x40, 0xB0, 0xD2, 0x0C, 0x3E, 0x4B}};
const KNOWNFOLDERID FOLDERID_LocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
const KNOWNFOLDERID FOLDERID_LocalizedResourcesDir = {
    0x2A00375E, 0x224C, 0x49DE, {0xB8, 0xD1, 0x44, 0x0D, 0xF7, 0xEF, 0x3D, 0xDC}};
const KNOWNFOLDERID FOLDERID_Music = {
    0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}};
const KNOWNFOLDERID FOLDERID_NetHood = {
    0xC5ABBF53, 0xE17F, 0x4121, {0x89, 0x00, 0x86, 0x62, 0x6F, 0xC2, 0xC9, 0x73}};
const KNOWNFOLDERID FOLDERID_NetworkFolder = {
    0xD20BEEC4, 0x5CA8, 0x4905, {0xAE, 0x3B, 0xBF, 0x25, 0x1E, 0xA0, 0x9B, 0x53}};
const KNOWNFOLDERID FOLDERID_Pictures = {
    0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}};
const KNOWNFOLDERID FOLDERID_PrintersFolder = {
    0x76FC4E2D, 0xD6AD, 0x4519, {0xA6, 0x63, 0x37, 0xBD, 0x56, 0x06, 0x81, 0x85}};
const KNOWNFOLDERID FOLDERID_PrintHood = {
    0x9274BD8D, 0xCFD1, 0x41C3, {0xB3, 0x5E, 0xB1, 0x3F, 0x55, 0xA7, 0x58, 0xF4}};
const KNOWNFOLDERID FOLDERID_Profile = {
    0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};
const KNOWNFOLDERID FOLDERID_ProgramData = {
    0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
const KNOWNFOLDERID FOLDERID_ProgramFiles = {
    0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}};
const KNOWNFOLDERID FOLDERID_ProgramFilesX86 = {
    0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}};
const KNOWNFOLDERID FOLDERID_ProgramFilesCommon = {
    0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}};
const KNOWNFOLDERID FOLDERID_ProgramFilesCommonX86 = {
    0xDE974D24, 0xD9C6, 0x4D3E, {0xBF, 0x91, 0xF4, 0x45, 0x51, 0x20, 0xB9, 0x17}};
const KNOWNFOLDERID FOLDERID_Programs = {
    0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}};
const KNOWNFOLDERID FOLDERID_PublicDesktop = {
    0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}};
const KNOWNFOLDERID FOLDERID_PublicDocuments = {
    0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}};
const KNOWNFOLDERID FOLDERID_PublicMusic = {
    0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}};
const KNOWNFOLDERID FOLDERID_PublicPictures = {
    0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}};
const KNOWNFOLDERID FOLDERID_PublicVideos = {
    0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}};
const KNOWNFOLDERID FOLDERID_Recent = {
    0xAE50C081, 0xEBD2, 0x438A, {0x86, 0x55, 0x8A, 0x09, 0x2E, 0x34, 0x98, 0x7A}};
const KNOWNFOLDERID FOLDERID_RecycleBinFolder = {
    0xB7534046, 0x3ECB, 0x4C18, {0xBE, 0x4E, 0x64, 0xCD, 0x4C, 0xB7, 0xD6, 0xAC}};
const KNOWNFOLDERID FOLDERID_ResourceDir = {
    0x8AD10C31, 0x2ADB, 0x4296, {0xA8, 0xF7, 0xE4, 0x70, 0x12, 0x32, 0xC9, 0x72}};
const KNOWNFOLDERID FOLDERID_RoamingAppData = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
const KNOWNFOLDERID FOLDERID_SendTo = {
    0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}};
const KNOWNFOLDERID FOLDERID_StartMenu = {
    0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}};
const KNOWNFOLDERID FOLDERID_Startup = {
    0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}};
const KNOWNFOLDERID FOLDERID_System = {
    0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}};
const KNOWNFOLDERID FOLDERID_SystemX86 = {
    0xD65231B0, 0xB2F1, 0x4857, {0xA4, 0xCE, 0xA8, 0xE7, 0xC6, 0xEA, 0x7D, 0x27}};
const KNOWNFOLDERID FOLDERID_Templates = {
    0xA63293E8, 0x664E, 0x48DB, {0xA0, 0x79, 0xDF, 0x75, 0x9E, 0x05, 0x09, 0xF7}};
const KNOWNFOLDERID FOLDERID_Videos = {
    0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}};
const KNOWNFOLDERID FOLDERID_Windows = {
    0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}};

// The folder numbers that the other system documents for the same folders. Desktop is the
// shell's desktop (0), not the desktop directory (16); Documents and Downloads have no row.
const TKnownFolderCsidl KnownFolderCsidlTable[KnownFolderCsidlCount] = {
    {&FOLDERID_AdminTools, 48},
    {&FOLDERID_CDBurning, 59},
    {&FOLDERID_CommonAdminTools, 47},
    {&FOLDERID_CommonOEMLinks, 58},
    {&FOLDERID_CommonPrograms, 23},
    {&FOLDERID_CommonStartMenu, 22},
    {&FOLDERID_CommonStartup, 24},
    {&FOLDERID_CommonTemplates, 45},
    {&FOLDERID_ComputerFolder, 17},
    {&FOLDERID_ConnectionsFolder, 49},
    {&FOLDERID_ControlPanelFolder, 3},
    {&FOLDERID_Cookies, 33},
    {&FOLDERID_Desktop, 0},
    {&FOLDERID_Favorites, 6},
    {&FOLDERID_Fonts, 20},
    {&FOLDERID_History, 34},
    {&FOLDERID_InternetCache, 32},
    {&FOLDERID_InternetFolder, 1},
    {&FOLDERID_LocalAppData, 28},
    {&FOLDERID_LocalizedResourcesDir, 57},
    {&FOLDERID_Music, 13},
    {&FOLDERID_NetHood, 19},
    {&FOLDERID_NetworkFolder, 18},
    {&FOLDERID_Pictures, 39},
    {&FOLDERID_PrintersFolder, 4},
    {&FOLDERID_PrintHood, 27},
    {&FOLDERID_Profile, 40},
    {&FOLDERID_ProgramData, 35},
    {&FOLDERID_ProgramFiles, 38},
    {&FOLDERID_ProgramFilesX86, 42},
    {&FOLDERID_ProgramFilesCommon, 43},
    {&FOLDERID_ProgramFilesCommonX86, 44},
    {&FOLDERID_Programs, 2},
    {&FOLDERID_PublicDesktop, 25},
    {&FOLDERID_PublicDocuments, 46},
    {&FOLDERID_PublicMusic, 53},
    {&FOLDERID_PublicPictures, 54},
    {&FOLDERID_PublicVideos, 55},
    {&FOLDERID_Recent, 8},
    {&FOLDERID_RecycleBinFolder, 10},
    {&FOLDERID_ResourceDir, 56},
    {&FOLDERID_RoamingAppData, 26},
    {&FOLDERID_SendTo, 9},
    {&FOLDERID_StartMenu, 11},
    {&FOLDERID_Startup, 7},
    {&FOLDERID_System, 37},
    {&FOLDERID_SystemX86, 41},
    {&FOLDERID_Templates, 21},
    {&FOLDERID_Videos, 14},
    {&FOLDERID_Windows, 36},
};

namespace {

// The desktop folders that stand in for the other system's.
enum class Place {
    // The result for every identifier or number without an equivalent; PathOf turns it into the
    // empty text, which is what callers see as "no such folder here".
    None,
    Desktop,
    Documents,
    Downloads,
    Music,
    Pictures,
    Videos,
    RoamingAppData,
    LocalAppData,
    Templates,
    Profile,
    Fonts,
    InternetCache,
    Programs,
    Startup,
};

// An XDG user directory from user-dirs.dirs (KEY="$HOME/sub" or KEY="/absolute"), else
// fallback under the home folder. The file is looked for in the configuration folder that
// QStandardPaths gives, rather than where QStandardPaths itself reads it, so that its test mode
// keeps a test away from the user's own folders.
QString XdgUserDir(const QString& key, const QString& fallback) {
    // Read once and used twice: to expand "$HOME" in the file's values and as the parent of the
    // fallback folder.
    const QString home = QDir::homePath();
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/user-dirs.dirs"));
    QString found;
    // A missing or unreadable file leaves found empty, so the result is the fallback under the
    // home folder.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            // Trimmed so that indented lines still match; comment lines starting with '#' never
            // begin with the key and fall through the next test.
            const QString line = in.readLine().trimmed();
            // Appending '=' keeps a longer key that merely begins with this one
            // (XDG_DESKTOP_DIR2=...) from matching; a space before the '=' also stops the match.
            if (!line.startsWith(key + QLatin1Char('=')))
                continue;
            QString value = line.mid(key.size() + 1).trimmed();
            // Only one enclosing pair of quotes is removed; a lone '"' (size 1) stays, and quotes
            // or backslashes inside the value are kept as they are.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
                value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            // Only "$HOME" alone or followed by '/' is expanded; mid(5) drops those five
            // characters. Example: home /home/ann and "$HOME/Bilder" give /home/ann/Bilder, while
            // "$HOMEX/a" stays unexpanded and is then ignored as not absolute.
            if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/")))
                value = home + value.mid(5);
            // Relative values and other variables are ignored. cleanPath folds doubled slashes and
            // drops a trailing one, so "/home/ann//Desk/" becomes "/home/ann/Desk".
            if (value.startsWith(QLatin1Char('/')))
                found = QDir::cleanPath(value); // the last assignment wins, as in the shell
        }
    }
    // Example: with no matching line and home /home/ann, Desktop gives /home/ann/Desktop. Neither
    // the found nor the fallback folder is created or checked for existence.
    return found.isEmpty() ? home + QLatin1Char('/') + fallback : found;
}

// The seven user folders go through XdgUserDir with their key and the usual default name; Profile
// is the home folder itself, and the remaining places come straight from QStandardPaths locations.
QString PathOf(Place place) {
    using SP = QStandardPaths;
    switch (place) {
    case Place::None:
        return {};
    case Place::Desktop:
        return XdgUserDir(QStringLiteral("XDG_DESKTOP_DIR"), QStringLiteral("Desktop"));
    case Place::Documents:
        return XdgUserDir(QStringLiteral("XDG_DOCUMENTS_DIR"), QStringLiteral("Documents"));
    case Place::Downloads:
        return XdgUserDir(QStringLiteral("XDG_DOWNLOAD_DIR"), QStringLiteral("Downloads"));
    case Place::Music:
        return XdgUserDir(QStringLiteral("XDG_MUSIC_DIR"), QStringLiteral("Music"));
    case Place::Pictures:
        return XdgUserDir(QStringLiteral("XDG_PICTURES_DIR"), QStringLiteral("Pictures"));
    case Place::Videos:
        return XdgUserDir(QStringLiteral("XDG_VIDEOS_DIR"), QStringLiteral("Videos"));
    case Place::RoamingAppData:
        // The same folder that the settings file lives under.
        return SP::writableLocation(SP::GenericConfigLocation);
    case Place::LocalAppData:
        // The generic data folder, not the per-application one, so the result does not depend on
        // the application's name.
        return SP::writableLocation(SP::GenericDataLocation);
    case Place::Templates:
        return XdgUserDir(QStringLiteral("XDG_TEMPLATES_DIR"), QStringLiteral("Templates"));
    case Place::Profile:
        return QDir::homePath();
    case Place::Fonts:
        return SP::writableLocation(SP::FontsLocation);
    case Place::InternetCache:
        return SP::writableLocation(SP::GenericCacheLocation);
    case Place::Programs:
        return SP::writableLocation(SP::ApplicationsLocation);
    case Place::Startup:
        // The autostart folder under the configuration folder; the text is appended without
        // checking that the folder exists.
        return SP::writableLocation(SP::GenericConfigLocation) + QStringLiteral("/autostart");
    }
    // Reached only for a value outside the enumerators, such as a cast integer; every named Place
    // returns inside the switch.
    return {};
}

// Linear search through fourteen rows using operator==, so a copy of an identifier matches as well
// as the constant itself. Any identifier not listed, e.g. FOLDERID_Windows, gives None and so the
// empty path.
Place PlaceOfFolder(const KNOWNFOLDERID& id) {
    // Static, so it is built once; its rows point at the file-scope constants defined above.
    static const struct {
        const KNOWNFOLDERID* id;
        Place place;
    } places[] = {
        {&FOLDERID_Desktop, Place::Desktop},
        {&FOLDERID_Documents, Place::Documents},
        {&FOLDERID_Downloads, Place::Downloads},
        {&FOLDERID_Music, Place::Music},
        {&FOLDERID_Pictures, Place::Pictures},
        {&FOLDERID_Videos, Place::Videos},
        {&FOLDERID_RoamingAppData, Place::RoamingAppData},
        {&FOLDERID_LocalAppData, Place::LocalAppData},
        {&FOLDERID_Templates, Place::Templates},
        {&FOLDERID_Profile, Place::Profile},
        {&FOLDERID_Fonts, Place::Fonts},
        {&FOLDERID_InternetCache, Place::InternetCache},
        {&FOLDERID_Programs, Place::Programs},
        {&FOLDERID_Startup, Place::Startup},
    };
    for (const auto& p : places) {
        if (*p.id == id)
            return p.place;
    }
    return Place::None;
}

// Covers the same places as PlaceOfFolder except Downloads, which has no number here. Example:
// FOLDERID_Music has row 13 in the table and 13 gives Music, so both look-ups end at
// XDG_MUSIC_DIR.
Place PlaceOfCsidl(int csidl) {
    switch (csidl) {
    case 0:  // the shell's desktop, whose file-system folder is the desktop directory
    // Neither 16 nor 5 below is a value in the table, so they are reached only by calling
    // GetSpecialFolderPath directly.
    case 16: // the desktop directory
        return Place::Desktop;
    case 5: // the user's documents
        return Place::Documents;
    case 13:
        return Place::Music;
    case 39:
        return Place::Pictures;
    case 14:
        return Place::Videos;
    case 26:
        return Place::RoamingAppData;
    case 28:
        return Place::LocalAppData;
    case 21:
        return Place::Templates;
    case 40:
        return Place::Profile;
    case 20:
        return Place::Fonts;
    case 32:
        return Place::InternetCache;
    case 2:
        return Place::Programs;
    case 7:
        return Place::Startup;
    default:
        return Place::None;
    }
}

} // namespace

// The first equal row wins. On false, csidl is left untouched, so a caller must not read it then;
// GetKnownFolderPathLegacy throws before using it.
bool KnownFolderToCsidl(const KNOWNFOLDERID& rfid, int& csidl) {
    for (const TKnownFolderCsidl& row : KnownFolderCsidlTable) {
        if (*row.id == rfid) {
            csidl = row.csidl;
            return true;
        }
    }
    return false;
}

// Data1, Data2 and Data3 print as 8, 4 and 4 digits. Data4's first two bytes form the fourth
// group, and its other six, gathered in tail, form the twelve-digit last group.
QString GuidToString(const KNOWNFOLDERID& rfid) {
    // Zero-padding on the left keeps leading zeros, e.g. Data2 0x0E22 of FOLDERID_Profile prints
    // as 0E22. rightJustified never truncates, and each field fits its digit count. quint64 lets
    // one lambda take every field width.
    auto hex = [](quint64 v, int digits) {
        return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    QString tail;
    for (int i = 2; i < 8; ++i)
        tail += hex(rfid.Data4[i], 2);
    // One arg call with six strings fills %1 to %6 in a single pass, so no digit text can be
    // mistaken for a later placeholder.
    return QStringLiteral("{%1-%2-%3-%4%5-%6}")
        .arg(hex(rfid.Data1, 8), hex(rfid.Data2, 4), hex(rfid.Data3, 4), hex(rfid.Data4[0], 2),
             hex(rfid.Data4[1], 2), tail);
}

// Identifier to Place to path; never throws, and the empty text for any identifier outside
// PlaceOfFolder's list.
QString GetKnownFolderPathNew(const KNOWNFOLDERID& rfid) {
    return PathOf(PlaceOfFolder(rfid));
}

// Number to Place to path; the empty text for any number PlaceOfCsidl does not know.
QString GetSpecialFolderPath(int csidl) {
    return PathOf(PlaceOfCsidl(csidl));
}

// The initial 0 is never used: csidl is read only after a successful table look-up. Example:
// FOLDERID_Downloads has no row, so this throws with its GUID text, although the new look-up gives
// the Downloads folder.
QString GetKnownFolderPathLegacy(const KNOWNFOLDERID& rfid) {
    int csidl = 0;
    if (!KnownFolderToCsidl(rfid, csidl))
        throw EConvertError(QStringLiteral("Cannot convert to CSIDL - ") + GuidToString(rfid));
    return GetSpecialFolderPath(csidl);
}

int SystemMajorVersion() {
    // The desktop's folders are always found by name, as with the known-folder service of the
    // other system's versions from 6 on.
    return 10;
}

QString GetKnownFolderPath(const KNOWNFOLDERID& rfid, int systemMajorVersion) {
    // Below 6 the table route is taken and may throw; from 6 on, including the 10
    // SystemMajorVersion returns, the identifier route never throws.
    if (systemMajorVersion < 6)
        return GetKnownFolderPathLegacy(rfid);
    return GetKnownFolderPathNew(rfid);
}

QString GetKnownFolderPath(const KNOWNFOLDERID& rfid) {
    return GetKnownFolderPath(rfid, SystemMajorVersion());
}

void InitializeShellKnownPath() {}

void FinalizeShellKnownPath() {}
