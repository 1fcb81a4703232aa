/*
 * Chooses a platform check for downloaded installers. On Windows the file must pass the system's
 * Authenticode trust check, and its signer's display name must equal the configured publisher; on
 * other systems every file is refused.
 */
#include "platform/runtime/installer_check.h"

#include "shared/config/app_env.h"

#ifdef _WIN32
#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>
#include <vector>
#endif

namespace {

#ifdef _WIN32
// Asks the system to verify the file's Authenticode signature against its trusted roots.
bool hasTrustedSignature(const std::wstring& path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked for every certificate in the chain.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // A second call with the close action frees the state that the verify call kept.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status == ERROR_SUCCESS;
}

// The simple display name of the certificate that signed the file, or empty.
std::wstring signerName(const std::wstring& path) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    std::wstring name;
    // Opens the file's embedded PKCS #7 signature, giving its certificate store and message;
    // failure yields an empty name.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message, nullptr))
        return name;
    DWORD size = 0;
    // Called first with no buffer to learn the size of the signer information.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
        std::vector<BYTE> buffer(size);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
            const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
            CERT_INFO wanted{};
            // The signer's certificate is found in the store by issuer and serial number.
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            PCCERT_CONTEXT cert = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                             CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
            if (cert) {
                wchar_t text[512] = {};
                // The count includes the terminating null, so 1 means an empty name.
                if (CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, 512) > 1) name = text;
                CertFreeCertificateContext(cert);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return name;
}

class AuthenticodeCheck : public InstallerCheck {
public:
    bool isAuthentic(const QString& path) override {
        // Read on every check; an empty or absent setting refuses every file.
        const QString publisher = appEnv().value(QStringLiteral("QV_INSTALLER_PUBLISHER"), QString());
        if (publisher.isEmpty()) return false;
        const std::wstring file = path.toStdWString();
        // Both the trust check and an exact match of the signer name must hold.
        return hasTrustedSignature(file) && QString::fromStdWString(signerName(file)) == publisher;
    }
};
#else
class NoInstallerCheck : public InstallerCheck {
public:
    // No installer is started on these systems, so none counts as authentic.
    bool isAuthentic(const QString&) override { return false; }
};
#endif

}  // namespace

std::unique_ptr<InstallerCheck> InstallerCheck::createDefault() {
#ifdef _WIN32
    return std::make_unique<AuthenticodeCheck>();
#else
    return std::make_unique<NoInstallerCheck>();
#endif
}
