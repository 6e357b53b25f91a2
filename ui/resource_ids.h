/* The ids of the dialog templates' controls, shared by the resource script and the code. */
#ifndef QPK_UI_RESOURCE_IDS_H
#define QPK_UI_RESOURCE_IDS_H

/* The push buttons that accept and decline; their ids are also the results
   of the language, license and readme dialogs. */
#define DIALOG_ACCEPT 1001
#define DIALOG_DECLINE 1003

/* The read-only text of the license and readme dialogs. */
#define DIALOG_TEXT 1005

/* The black frame whose place the progress bar takes. */
#define PROGRESS_FRAME 1007

/* The line of text at the top of a dialog, above its main control. */
#define DIALOG_HEADING 1009

/* The status text below the progress bar. */
#define PROGRESS_STATUS 1011

/* The directory dialog's browse button and its directory field. */
#define DIRECTORY_BROWSE 1013
#define DIRECTORY_EDIT 1015

/* The list of language names. */
#define LANGUAGE_LIST 1017

#endif
