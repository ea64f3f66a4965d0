; The Windows installer of the Vorla Text Editor, made by scripts/windows.sh with NSIS 3:
;   makensis -DVERSION=1.0 -DPACKAGE=<unpacked zip folder> -DFILES=<files.nsh> -DUNFILES=<unfiles.nsh>
;            -DOUTFILE=<setup.exe> installer.nsi
;
; Per user by default (no administrator rights: %LOCALAPPDATA%\Programs\Vorla Text Editor);
; for all users when run as administrator (Program Files) or with /AllUsers. /CurrentUser
; forces the per-user install, /S installs silently, /D=FOLDER (last) chooses the folder.
; The uninstaller (in "Apps & features") removes what was installed and keeps the user's
; settings, translation memory and personal words unless asked (its second page, or
; /RemoveUserData with /S).
; 64-bit, as the programs are.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Vorla Text Editor"
!define EDITOR "vorla-text-editor.exe"
!define CLI "vorla-strings.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VorlaTextEditor"
!define OPEN_WITH_KEY "Software\Classes\Applications\${EDITOR}"
!define APP_PATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\${EDITOR}"
; What the programs keep for the user (the uninstaller leaves it unless asked).
!define SETTINGS_KEY "Software\vorla-text-editor"
!define DATA_FOLDER "vorla-text-editor"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "Vorla Text Editor developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "GPL-3.0-or-later"

Var AllUsers

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EDITOR}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${PACKAGE}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString EditorRunning ${LANG_ENGLISH} "The Vorla Text Editor or vorla-strings is running from $INSTDIR. Close it (save your work first), then choose Retry."
LangString EditorRunning ${LANG_GERMAN} "Der Vorla Text-Editor oder vorla-strings läuft aus $INSTDIR. Bitte schließen (zuvor die Arbeit speichern), dann „Wiederholen“ wählen."
LangString ForeignFolder ${LANG_ENGLISH} "$INSTDIR holds other files. Choose an empty folder or the folder of an earlier installation."
LangString ForeignFolder ${LANG_GERMAN} "$INSTDIR enthält andere Dateien. Bitte einen leeren Ordner oder den Ordner einer früheren Installation wählen."
LangString NotReplaced ${LANG_ENGLISH} "The earlier version in $INSTDIR could not be replaced; it stays as it was."
LangString NotReplaced ${LANG_GERMAN} "Die frühere Version in $INSTDIR konnte nicht ersetzt werden; sie bleibt, wie sie war."
LangString AllUsersRefused ${LANG_ENGLISH} "Installing for all users needs administrator rights."
LangString AllUsersRefused ${LANG_GERMAN} "Die Installation für alle Benutzer braucht Administratorrechte."
LangString ProgramSection ${LANG_ENGLISH} "Program"
LangString ProgramSection ${LANG_GERMAN} "Programm"
LangString DataSection ${LANG_ENGLISH} "My settings, translation memory and personal words"
LangString DataSection ${LANG_GERMAN} "Meine Einstellungen, Übersetzungsspeicher und eigenen Wörter"
LangString OpenWithName ${LANG_ENGLISH} "Vorla Text Editor"
LangString OpenWithName ${LANG_GERMAN} "Vorla Text-Editor"

; Our files in a folder: none of another program's, so that replacing it loses nothing.
!macro IsOurFolder folder result
    StrCpy ${result} 1
    ${If} ${FileExists} "${folder}\*.*"
    ${AndIfNot} ${FileExists} "${folder}\${EDITOR}"
        FindFirst $R8 $R9 "${folder}\*.*"
        ${DoWhile} $R9 != ""
            ${If} $R9 != "."
            ${AndIf} $R9 != ".."
                StrCpy ${result} 0
            ${EndIf}
            FindNext $R8 $R9
        ${Loop}
        FindClose $R8
    ${EndIf}
!macroend

; A running program keeps its .exe from being written: wait until the user has closed it
; (silently: give up, leaving everything as it was).
!macro WaitUntilClosed program
    ${DoWhile} ${FileExists} "${program}"
        ClearErrors
        FileOpen $R5 "${program}" a
        ${IfNot} ${Errors}
            FileClose $R5
            ${Break}
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(EditorRunning)" /SD IDCANCEL IDCANCEL`
            SetErrorLevel 4
            Quit
        ${EndIf}
    ${Loop}
!macroend

Function .onInit
    SetRegView 64
    ${GetParameters} $R0
    ; "Run as administrator" installs for all users; /CurrentUser and /AllUsers decide.
    System::Call "shell32::IsUserAnAdmin() i .R1"
    StrCpy $AllUsers 0
    ${If} $R1 <> 0
        StrCpy $AllUsers 1
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R2
    ${IfNot} ${Errors}
        StrCpy $AllUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R2
    ${IfNot} ${Errors}
        ${If} $R1 = 0
            MessageBox MB_OK|MB_ICONSTOP "$(AllUsersRefused)" /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}
    ${If} $AllUsers = 1
        SetShellVarContext all
        StrCpy $R4 "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
        SetShellVarContext current
        StrCpy $R4 "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
    ; /D= on the command line has set $INSTDIR already; else the earlier installation's folder.
    ${If} $INSTDIR == ""
        ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $INSTDIR == ""
            StrCpy $INSTDIR $R4
        ${EndIf}
    ${EndIf}
FunctionEnd

Function CheckFolder
    !insertmacro IsOurFolder $INSTDIR $R0
    ${If} $R0 = 0
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(ForeignFolder)" /SD IDOK
        Abort
    ${EndIf}
FunctionEnd

Section "-Program"
    ; Silent installs skip the pages: the same check.
    !insertmacro IsOurFolder $INSTDIR $R0
    ${If} $R0 = 0
        MessageBox MB_OK|MB_ICONSTOP "$(ForeignFolder)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
    !insertmacro WaitUntilClosed "$INSTDIR\${EDITOR}"
    !insertmacro WaitUntilClosed "$INSTDIR\${CLI}"

    ; The new version goes into a folder beside the old one and takes its place only when
    ; it is complete: an install cut short leaves the earlier version as it was.
    StrCpy $R1 "$INSTDIR.new"
    StrCpy $R2 "$INSTDIR.old"
    RMDir /r $R1
    ${If} ${FileExists} "$R2\${EDITOR}"
    ${AndIfNot} ${FileExists} "$INSTDIR\${EDITOR}"
        ; An earlier install stopped between its two renames.
        Rename $R2 $INSTDIR
    ${EndIf}
    RMDir /r $R2
    SetOutPath $R1
    !include "${FILES}"
    WriteUninstaller "$R1\uninstall.exe"
    ; A portable data folder someone keeps in the program's folder goes along.
    ${If} ${FileExists} "$INSTDIR\data\*.*"
        Rename "$INSTDIR\data" "$R1\data"
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\portable"
        Rename "$INSTDIR\portable" "$R1\portable"
    ${EndIf}
    SetOutPath $TEMP
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\*.*"
        Rename $INSTDIR $R2
    ${EndIf}
    ${IfNot} ${Errors}
        Rename $R1 $INSTDIR
    ${EndIf}
    ${If} ${Errors}
        ${If} ${FileExists} "$R2\*.*"
        ${AndIfNot} ${FileExists} "$INSTDIR\*.*"
            Rename $R2 $INSTDIR
        ${EndIf}
        RMDir /r $R1
        MessageBox MB_OK|MB_ICONSTOP "$(NotReplaced)" /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    RMDir /r $R2
    SetOutPath $INSTDIR

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EDITOR}" "" "$INSTDIR\${EDITOR}" 0

    ; "Open with" for .def files, without taking the extension over (the game has other .def
    ; files), and the editor's name for Start → Run.
    WriteRegStr SHCTX "${OPEN_WITH_KEY}" "FriendlyAppName" "$(OpenWithName)"
    WriteRegStr SHCTX "${OPEN_WITH_KEY}\SupportedTypes" ".def" ""
    WriteRegStr SHCTX "${OPEN_WITH_KEY}\DefaultIcon" "" "$INSTDIR\${EDITOR},0"
    WriteRegStr SHCTX "${OPEN_WITH_KEY}\shell\open\command" "" '"$INSTDIR\${EDITOR}" "%1"'
    WriteRegStr SHCTX "Software\Classes\.def\OpenWithList\${EDITOR}" "" ""
    WriteRegStr SHCTX "${APP_PATH_KEY}" "" "$INSTDIR\${EDITOR}"

    ; "Apps & features".
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EDITOR},0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Vorla Text Editor developers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $R3 $R4 $R5
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R3
SectionEnd

Section "un.$(ProgramSection)"
    SectionIn RO
    !insertmacro WaitUntilClosed "$INSTDIR\${EDITOR}"
    !insertmacro WaitUntilClosed "$INSTDIR\${CLI}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey SHCTX "${OPEN_WITH_KEY}"
    DeleteRegKey SHCTX "Software\Classes\.def\OpenWithList\${EDITOR}"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.def\OpenWithList"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.def"
    DeleteRegKey SHCTX "${APP_PATH_KEY}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ; Exactly the files installed: a portable data folder or the user's own files stay.
    !include "${UNFILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir $INSTDIR
SectionEnd

Section /o "un.$(DataSection)" UserData
    ; The current user's own: the settings (registry) and the data folder.
    SetShellVarContext current
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    RMDir /r "$APPDATA\${DATA_FOLDER}"
    RMDir /r "$INSTDIR\data"
    Delete "$INSTDIR\portable"
    RMDir $INSTDIR
SectionEnd

Function un.onInit
    SetRegView 64
    ; Installed for all users when the machine's entry names this folder.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ${GetParameters} $R1
    ClearErrors
    ${GetOptions} $R1 "/RemoveUserData" $R2
    ${IfNot} ${Errors}
        SectionSetFlags ${UserData} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
