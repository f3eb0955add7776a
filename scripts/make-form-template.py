#!/usr/bin/env python3
"""Writes the delivered example of data-only printing (套打):
Data/Template/连续纸241×93（套打）.fr3, a template for a 241 x 93 mm three-part
continuous receipt form. Objects marked printOnForm="false" are the form's
own (captions, rules, logo, part label); the rest is the data. The picture
of the paper form is added by `quillora-draw-form` (scripts/make-form-template.sh)."""
import sys

F = 'printOnForm="false"'
out = []
def text(name, x, y, w, h, content, size=12, form=False, extra=''):
    attrs = f'name="{name}" x="{x}" y="{y}" width="{w}" height="{h}" fontSize="{size}" {extra}'.strip()
    if form:
        attrs += ' ' + F
    return f'      <text {attrs}>{content}</text>'
def line(x1, y1, x2, y2, w=0.2):
    return f'      <line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" lineWidth="{w}" color="#c00000" {F}/>'

# Columns of the line table, from the left margin (mm).
cols = [0, 70, 82, 100, 122, 152, 190]
heads = ['名 称 及 规 格', '单位', '数量', '单 价', '金 额', '备 注']

header = []
header.append(f'      <picture name="PicLogo1" x="0" y="1" width="30" height="8" {F}/>')
header.append(text('mmLian1', 0, 10, 30, 5, '', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center" shrinkToFit="true"'))
header.append(text('mmPageNo', 0, 15, 30, 4, '第 [Page#] 页 / 共 [TotalPages#] 页', 10, False, 'wordWrap="false" valign="center"'))
header.append(text('mmReceiptTitle', 55, 0.5, 80, 6, '[s.ReceiptTitle]', 18, True, 'wordWrap="false" fontFamily="新宋体" bold="true" color="#c00000" align="center" valign="center" shrinkToFit="true"'))
header.append(text('Memo2', 70, 6.5, 50, 7, '收 款 收 据', 21, True, 'wordWrap="false" color="#c00000" align="center" valign="center"'))
header.append(line(78, 13.5, 112, 13.5, 0.3))
header.append(text('mmReceiptNOCaption', 150, 2, 10, 6, 'NO.', 16, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
header.append(text('mmReceiptNO', 160, 2, 40, 6, '[d.mReceiptNO]', 16, False, 'wordWrap="false" fontFamily="新宋体" bold="true" valign="center" shrinkToFit="true"'))
header.append(text('mmPayUnitCaption', 35, 14.5, 19, 4.5, '交款单位：', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="bottom"'))
header.append(line(54, 19, 135, 19))
header.append(text('mmPayUnit', 54.5, 14, 80, 5, '[d.mPayUnit]', 13, False, 'wordWrap="false" valign="bottom" shrinkToFit="true"'))
header.append(text('mmDateCaption', 138, 14.5, 12, 4.5, '日期：', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="bottom"'))
header.append(line(150, 19, 190, 19))
header.append(text('mmReceiptDate', 150.5, 14, 40, 5, '[d.mReceiptDate]', 13, False, 'format="yyyy 年 MM 月 dd 日" wordWrap="false" valign="bottom"'))
# Table head, 20..24 mm.
header.append(line(0, 20, 190, 20, 0.3))
for i, head in enumerate(heads):
    header.append(text(f'mmHead{i + 1}', cols[i], 20, cols[i + 1] - cols[i], 4, head, 11, True,
                       'wordWrap="false" bold="true" color="#c00000" align="center" valign="center"'))
for x in cols:
    header.append(line(x, 20, x, 24, 0.3 if x in (0, 190) else 0.2))

def row_rules():
    rules = [line(x, 0, x, 7, 0.3 if x in (0, 190) else 0.2) for x in cols]
    rules.append(line(0, 7, 190, 7, 0.2))
    return rules

master = [line(0, 0, 190, 0, 0.2)] + row_rules()
master.append(text('mmProduct', 0.5, 1, 69, 5, '[d.dProduct]', 12, False, 'valign="center" shrinkToFit="true"'))
master.append(text('mmProUnit', 70.5, 1, 11, 5, '[d.dProUnit]', 12, False, 'wordWrap="false" align="center" valign="center" shrinkToFit="true"'))
master.append(text('mmNum', 82.5, 1, 17, 5, '[d.dNum]', 12, False, 'wordWrap="false" align="right" valign="center"'))
master.append(text('mmPrice', 100.5, 1, 21, 5, '[d.dPrice]', 12, False, 'format="%2.2n" wordWrap="false" align="right" valign="center"'))
master.append(text('mmSubTotal', 122.5, 1, 29, 5, '[d.dSubTotal]', 12, False, 'format="%2.2n" wordWrap="false" align="right" valign="center" shrinkToFit="true"'))
master.append(text('Memo1', 152.5, 1, 37, 5, '[d.dRemark]', 12, False, 'valign="center" shrinkToFit="true"'))
child = row_rules()

footer = []
for x in (0, 109, 152, 190):
    footer.append(line(x, 0, x, 7, 0.3 if x in (0, 190) else 0.2))
footer.append(line(0, 7, 190, 7, 0.3))
footer.append(text('mmTotalMoneyBigCaption', 0.5, 1, 32, 5, '合计人民币（大写）', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
footer.append(text('mmTotalMoneyBig', 33, 1, 75, 5, '[d.mTotalMoneyBig]', 13, False, 'wordWrap="false" valign="center" shrinkToFit="true"'))
footer.append(text('mmTotalMoney', 109.5, 1, 42, 5, '￥[d.mTotalMoney]', 13, False, 'format="%2.2n" wordWrap="false" bold="true" align="right" valign="center"'))
for caption, name, x, w, field, fx, fw in [
        ('付款方式：', 'mmPayType', 0.5, 17, 'mPayType', 17.5, 30),
        ('会计：', 'mmAccountant', 55, 11, 'mAccountant', 66, 30),
        ('收款人：', 'mmPayee', 105, 15, 'mPayee', 120, 30)]:
    footer.append(text(name + 'Caption', x, 8.5, w, 5, caption, 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
    footer.append(text(name, fx, 8.5, fw, 5, f'[d.{field}]', 12, False, 'wordWrap="false" valign="center" shrinkToFit="true"'))
footer.append(text('mmPayUnitPhoneCaption', 0.5, 14.5, 17, 5, '联系电话：', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
footer.append(text('mmPayUnitPhone', 17.5, 14.5, 35, 5, '[d.mPayUnitPhone]', 12, False, 'wordWrap="false" valign="center" shrinkToFit="true"'))
footer.append(text('mmPayUnitAddressCaption', 55, 14.5, 17, 5, '单位地址：', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
footer.append(text('mmPayUnitAddress', 72, 14.5, 78, 5, '[d.mPayUnitAddress]', 12, False, 'wordWrap="false" valign="center" shrinkToFit="true"'))
footer.append(text('mmRemarkCaption', 0.5, 20, 17, 5, '备　　注：', 12, True, 'wordWrap="false" bold="true" color="#c00000" valign="center"'))
footer.append(text('mmRemark', 17.5, 20, 132.5, 5, '[d.mRemark]', 12, False, 'wordWrap="false" valign="center" shrinkToFit="true"'))
footer.append(text('Memo3', 0.5, 26, 150, 5, '[s.BottomRemark]', 11, True, 'wordWrap="false" color="#c00000" valign="center" shrinkToFit="true"'))
footer.append('      <picture name="picQRCode1" x="172" y="9" width="18" height="18"/>')

name = '连续纸241×93（套打）'
doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<!--
  {name}: a 241 x 93 mm three-part continuous receipt form (pin-feed paper, 12 mm tractor strips
  each side), one form per receipt, four lines per form. Printed in 套打 (data only) onto the
  pre-printed form: the objects marked printOnForm="false" are the form's own red captions,
  rules, logo and part label and print only on blank paper. The background is a picture of the
  form, drawn by quillora-draw-form, to place the fields on; it is never printed.
-->
<report version="1" name="{name}">
  <page name="Page1" width="241" height="93" orientation="landscape" marginLeft="25.5" marginTop="5" marginRight="25.5" marginBottom="5" fontFamily="宋体" fontSize="12" continuous="true">
    <band kind="pageHeader" name="PageHeader1" height="24">
{chr(10).join(header)}
    </band>
    <band kind="masterData" name="MasterData1" height="7" dataset="d" maxRowsPerPage="4" fillRowsTo="4" child="Child1">
{chr(10).join(master)}
    </band>
    <band kind="child" name="Child1" height="7">
{chr(10).join(child)}
    </band>
    <band kind="masterFooter" name="Footer1" height="31">
{chr(10).join(footer)}
    </band>
  </page>
</report>
'''
path = sys.argv[1] if len(sys.argv) > 1 else f'Data/Template/{name}.fr3'
open(path, 'w', encoding='utf-8').write(doc)
print(path)
