/*
 * Passes the command line and KB_DEFAULT_CONTENT to kb::RunApplication, whose result becomes the
 * exit status.
 */
#include "platform/app/Application.h"

int main(int argc, char** argv) { return kb::RunApplication(argc, argv, KB_DEFAULT_CONTENT); }
