#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the WiX source of the SOBRIMEX MSI package from the staged install folder.

    make-wxs.py STAGE ICON VERSION OUTPUT.wxs

Per machine, under Program Files: every staged file, the Start menu entry (started in the
program's folder) and the entry in the installed-programs list, which Windows Installer
makes itself from the product's name. Every identifier is derived from the version and
the files, never drawn at random, so the same files give the same package.
"""
import hashlib
import os
import pathlib
import sys
import uuid
from xml.sax.saxutils import quoteattr

# The family of every identifier of the program's packages.
NAMESPACE = uuid.UUID("5b0c9d4e-6f1a-4d8e-9a3b-2c7e1f0a8d64")
# Kept from one version to the next, so that a newer package replaces an older one.
UPGRADE_CODE = uuid.uuid5(NAMESPACE, "upgrade")


def guid(name):
    return str(uuid.uuid5(NAMESPACE, name)).upper()


def ident(prefix, relative):
    digest = hashlib.sha1(relative.encode("utf-8")).hexdigest()[:16]
    return f"{prefix}{digest}"


def main():
    stage, icon, version, output = sys.argv[1:5]
    stage = pathlib.Path(stage)
    # wixl takes no absolute paths: they are relative to the source's folder, where it runs.
    here = os.path.dirname(os.path.abspath(output))

    def source(path):
        return os.path.relpath(os.path.abspath(path), here)

    files = sorted(p.relative_to(stage).as_posix() for p in stage.rglob("*") if p.is_file())
    content = hashlib.sha256()
    for relative in files:
        content.update(relative.encode("utf-8") + b"\0")
        content.update((stage / relative).read_bytes())
    components = []

    def folder(path, depth):
        pad = "  " * depth
        lines = []
        for child in sorted(p for p in (stage / path).iterdir() if p.is_dir()):
            relative = child.relative_to(stage).as_posix()
            lines.append(f'{pad}<Directory Id="{ident("d", relative)}" Name={quoteattr(child.name)}>')
            lines += folder(relative, depth + 1)
            lines.append(f"{pad}</Directory>")
        for child in sorted(p for p in (stage / path).iterdir() if p.is_file()):
            relative = child.relative_to(stage).as_posix()
            component = ident("c", relative)
            components.append(component)
            lines.append(f'{pad}<Component Id="{component}" Guid="{guid("file " + relative)}" Win64="yes">')
            lines.append(f'{pad}  <File Id="{ident("f", relative)}" Name={quoteattr(child.name)} '
                         f'Source={quoteattr(source(child))} KeyPath="yes"/>')
            lines.append(f"{pad}</Component>")
        return lines

    tree = folder(".", 5)
    components.append("cstartmenu")
    refs = "\n".join(f'      <ComponentRef Id="{c}"/>' for c in components)
    text = f"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{guid('product ' + version)}" Name="SOBRIMEX {version}" Language="1036" Codepage="1252"
           Version="{version}.0" Manufacturer="SOBRIMEX" UpgradeCode="{str(UPGRADE_CODE).upper()}">
    <Package Id="{guid('package ' + content.hexdigest())}" InstallerVersion="500" Compressed="yes"
             InstallScope="perMachine" Languages="1036" SummaryCodepage="1252"
             Manufacturer="SOBRIMEX" Description="Installation de SOBRIMEX {version}"
             Comments="Evaluation de la consommation alcoolique"/>
    <Media Id="1" Cabinet="sobrimex.cab" EmbedCab="yes"/>
    <Icon Id="sobrimex.ico" SourceFile={quoteattr(source(icon))}/>
    <Property Id="ARPPRODUCTICON" Value="sobrimex.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Property Id="ARPNOREPAIR" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="SOBRIMEX">
{chr(10).join(tree)}
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="cstartmenu" Guid="{guid('start menu')}" Win64="yes">
          <Shortcut Id="startmenu" Name="SOBRIMEX {version}" Target="[INSTALLDIR]sobrimex.exe"
                    WorkingDirectory="INSTALLDIR" Description="Evaluation de la consommation alcoolique"/>
          <RegistryValue Root="HKLM" Key="Software\\SOBRIMEX" Name="StartMenu" Type="integer" Value="1"
                         KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Program" Title="SOBRIMEX {version}" Level="1" Absent="disallow">
{refs}
    </Feature>
  </Product>
</Wix>
"""
    pathlib.Path(output).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
