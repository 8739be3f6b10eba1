#pragma once

#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Everything the store holds, for comparing before and after.
struct StoredSettings {
    SettingsValues Values;
    std::string DefaultFile;

    bool operator==(const StoredSettings&) const = default;
};

void PrintTo(const StoredSettings& Settings, std::ostream* Out);

StoredSettings ReadStored(const SettingsStore& Store);

// The settings file of this test run.
QString StoreFolderPath();
QString StoreFilePath();

// Removes the settings file and its folder (or a file in the folder's place).
void RemoveStore();

// Replaces the settings file by Text, byte for byte.
void WriteStoreText(const std::string& Text);

// The settings file byte for byte; empty when there is none.
std::string ReadStoreText();

// Maps "COM Port" Number to Device in the [Ports] group of the settings file.
void MapComPort(int Number, const std::string& Device);

// A test of the settings store: no settings file before it starts or after it ends.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveStore(); }
    void TearDown() override { RemoveStore(); }

    SettingsStore Store;
};
