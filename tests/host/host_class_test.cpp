#include <gtest/gtest.h>

#include "host/host_class.h"
#include "host/host_environment.h"

TEST(BindingMessage, NamesClassBeforeAssemblyAndSignedCode) {
    EXPECT_EQ(missing_method_error_message("WrpInterop.Vexlor.BarCode", "Vexlor.Tandro.Interop.ObjectHost",
                                           "Dispose", -1),
              "While initializing the host for the 'Vexlor.Tandro.Interop.ObjectHost "
              "(Assembly=WrpInterop.Vexlor.BarCode)' type, an error occurred - Method 'Dispose' "
              "not found (error=-1)");
    EXPECT_NE(missing_method_error_message("A", "T", "M", -2146233069).find("(error=-2146233069)"),
              std::string::npos);
}

TEST(CoreClrInitException, HexCodeDomainExeAndEveryProperty) {
    const char* keys[] = {"K1", "K2"};
    const char* values[] = {"", "v2"};
    CoreClrInitException failure(-2147024894, "/usr/bin/python3", VexlorDomainName, 2, keys, values);
    EXPECT_STREQ(failure.what(),
                 "coreclr_initialize failed (0x80070002) [<APP_DOMAIN_NAME>='VexlorCLRHostDomain',"
                 "<HOST_EXE_PATH>='/usr/bin/python3',<K1>='',<K2>='v2']");
    CoreClrInitException small(0x1a, "", "D", 0, keys, values);
    EXPECT_STREQ(small.what(), "coreclr_initialize failed (0x1a) [<APP_DOMAIN_NAME>='D',<HOST_EXE_PATH>='']");
}

TEST(HostEnvironment, AppFoldersAreCompletedWithoutDuplicates) {
    std::vector<std::string> folders{"/a", "/r"};
    HostEnvironment::complete_app_folders(folders, "/r");
    HostEnvironment::complete_app_folders(folders, "/s");
    EXPECT_EQ(folders, (std::vector<std::string>{"/a", "/r", "/s"}));
}
