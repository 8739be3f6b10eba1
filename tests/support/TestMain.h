#pragma once

#include <QCoreApplication>
#include <memory>

// The application object the tests of a program run in, made once the run's settings folders
// are in place: a QCoreApplication, or a QApplication where the tests use widgets. Each main
// library defines it beside the shared main().
std::unique_ptr<QCoreApplication> MakeTestApplication(int& Argc, char** Argv);
