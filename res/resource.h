/* Ids of the resources that the code loads. The application icon is the named
   resource MAINICON, which sorts before every numbered one, so that the shell
   shows it for the program file. */
#pragma once

#define IDI_FORM 100 /* the window's own icon, 32 x 32 */
