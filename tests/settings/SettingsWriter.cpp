#include "settings/SettingsStore.h"

#include <exception>
#include <iostream>
#include <string>

// Stores one setting from a process of its own, as another instance of the program would:
//   test_settings_writer ComPort <number>
//   test_settings_writer DefaultFile <text>
int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string What = argv[1];
    SettingsStore Store;
    try {
        if (What == "ComPort")
            Store.SetComPort(std::stoi(argv[2]));
        else if (What == "DefaultFile")
            Store.SetDefaultFile(argv[2]);
        else
            return 2;
    } catch (const std::exception& E) {
        std::cerr << E.what() << '\n';
        return 1;
    }
    return 0;
}
