#include "hostsettings/MyRas.h"

bool CMyRas::LoadEntryNames() {
    return false;
}

bool CMyRas::FindPppoeEntry(std::string& userName, std::string& serviceName) {
    userName.clear();
    serviceName.clear();
    return false;
}

bool CMyRas::HasVpnEntry(int) {
    return false;
}

bool CMyRas::FindPptpEntry(std::string& userName) {
    userName.clear();
    return false;
}

bool CMyRas::FindL2tpEntry(std::string& userName, std::string& server) {
    userName.clear();
    server.clear();
    return false;
}

CMyRas& Phonebook() {
    static CMyRas phonebook;
    return phonebook;
}
