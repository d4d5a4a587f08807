/*
 * Gives the menu and tool-bar commands their fixed numbers. A number also selects the command's
 * language text, so a value changed here no longer finds its hint unless the text is renumbered
 * with it. The values run in loose groups with gaps inside and between them, so code cannot count
 * from one command to the next or take a number within a group's range for a defined command.
 */
#pragma once

// Menu and tool-bar commands; the language text of the same number is the command's hint and tool tip.

constexpr unsigned CM_FILE_NEW = 101;
constexpr unsigned CM_OPEN_APPOINTMENTS = 102;
constexpr unsigned CM_OPEN_ADDRESSES = 103;
constexpr unsigned CM_SAVE_ALL = 104;
// DataFileHost::RepeatSaveAs is handed this value or CM_SAVE_ADDRESSES_AS, so the two must stay
// distinct.
constexpr unsigned CM_SAVE_APPOINTMENTS_AS = 105;
constexpr unsigned CM_SAVE_ADDRESSES_AS = 106;
constexpr unsigned CM_IMPORT = 107;
constexpr unsigned CM_EXPORT = 108;
constexpr unsigned CM_PRINT = 109;
constexpr unsigned CM_PRINTER_SETUP = 110;
constexpr unsigned CM_FILE_DEFAULTS = 111;
constexpr unsigned CM_PASSWORD = 112;
constexpr unsigned CM_EXIT = 114;
constexpr unsigned CM_EDIT_APPOINTMENTS = 201;
constexpr unsigned CM_DELETE_OLD = 202;
constexpr unsigned CM_SEARCH = 203;
constexpr unsigned CM_GOTO_TODAY = 301;
constexpr unsigned CM_GOTO_NEXT = 302;
constexpr unsigned CM_GOTO_PREVIOUS = 303;
constexpr unsigned CM_GOTO_DATE = 304;
constexpr unsigned CM_VIEW_DAY = 351;
constexpr unsigned CM_VIEW_WEEK = 352;
constexpr unsigned CM_VIEW_MONTH = 353;
constexpr unsigned CM_VIEW_YEAR = 354;
constexpr unsigned CM_SHOW_MENU = 402;
constexpr unsigned CM_HOLIDAYS = 403;
constexpr unsigned CM_ALARM_SOUND = 404;
constexpr unsigned CM_AUTO_SAVE = 405;
constexpr unsigned CM_FONT_HEIGHT = 406;
constexpr unsigned CM_COLORS = 407;
constexpr unsigned CM_SAVE_OPTIONS = 408;
constexpr unsigned CM_DAY_VIEW_OPTIONS = 409;
constexpr unsigned CM_APPOINTMENT_DEFAULTS = 410;
constexpr unsigned CM_CATEGORIES = 498;
constexpr unsigned CM_GOTO_NEXT_FAR = 666;
constexpr unsigned CM_GOTO_PREVIOUS_FAR = 667;
constexpr unsigned CM_EDIT_ADDRESSES = 750;
constexpr unsigned CM_HELP_CONTENTS = 901;
constexpr unsigned CM_HELP_USING = 902;
constexpr unsigned CM_ABOUT = 904;
