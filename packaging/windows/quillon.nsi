; The Windows installer: a per-user install without administrator rights into
; %LOCALAPPDATA%\Programs\Quillon, Start-menu entries, an entry in the user's list of installed
; programs, and an uninstaller that removes exactly what the installer put there.
;
; scripts/build-windows.sh runs it with makensis and defines:
;   VERSION         the project's version (1.0.0)
;   DIST            the folder of the programs (dist/windows)
;   FILES           an include file that installs each file of DIST
;   REMOVE_FILES    an include file that removes each of them, then their folders if empty
;   ESTIMATED_SIZE  the installed size in KiB
;   ICON            the program icon (.ico)
;   OUTFILE         the setup program to write
;   SIGN            (optional) a command that signs the file named by its last argument
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Quillon"
!define PUBLISHER "the Quillon developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define START_FOLDER "$SMPROGRAMS\Quillon"

!ifdef SIGN
    ; The uninstaller is written at build time too: signed like the rest.
    !uninstfinalize '${SIGN} "%1"' = 0
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillon"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 the Quillon developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${DIST}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Quillon"
    ; An installed version goes first, through its own uninstaller: what it installed goes,
    ; what the user keeps in the folder stays, and this version takes its place.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !include "${FILES}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${START_FOLDER}"
    CreateShortcut "${START_FOLDER}\Quillon S (speed).lnk" "$INSTDIR\quillon-s.exe"
    CreateShortcut "${START_FOLDER}\Quillon D (digits).lnk" "$INSTDIR\quillon-d.exe"
    CreateShortcut "${START_FOLDER}\Quillon C (COM only).lnk" "$INSTDIR\quillon-c.exe"
    CreateShortcut "${START_FOLDER}\digitsplit.lnk" "$INSTDIR\digitsplit.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillon-d.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${START_FOLDER}\Quillon S (speed).lnk"
    Delete "${START_FOLDER}\Quillon D (digits).lnk"
    Delete "${START_FOLDER}\Quillon C (COM only).lnk"
    Delete "${START_FOLDER}\digitsplit.lnk"
    RMDir "${START_FOLDER}"

    !include "${REMOVE_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: a file the user saved here keeps its folder.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
